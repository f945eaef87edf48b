// The live channel: namespace "/user" of the socket.io server. A handshake
// must carry the signed-in user's "uid" and "token" headers; once connected
// the app says "msg" and gets the sixteen counters as "order_count".
//
// The signed-in user is api.session ({ uid, token }), which the login path
// sets; `--uid N --token T` on the command line presets it.
//
// Development controls (to watch the app react):
//   POST /standin/live/order_count  JSON body sent as the event's payload
//   POST /standin/live/drop         closes every /user transport (a lost network)
//   POST /standin/live/kick         ends every /user session from the server side
//   POST /standin/live/refuse_next  {count}: refuses that many handshakes, however signed in
//   GET  /standin/live              what the channel has seen
//   POST /standin/live/reset        forgets it and closes every /user session
'use strict';

function option(name) {
  const index = process.argv.indexOf(name);
  return index >= 0 ? process.argv[index + 1] : undefined;
}

module.exports = (api) => {
  if (!api.session && option('--uid') !== undefined) {
    api.session = { uid: option('--uid'), token: option('--token') || '' };
  }

  const seen = { transports: 0, connections: 0, refused: 0, msgs: 0 };
  let refuseNext = 0;
  let users = null;
  const stats = () => ({ ...seen, live: users ? users.sockets.size : 0 });

  api.onSocket = (api.onSocket || []).concat((io) => {
    io.engine.on('connection', () => { seen.transports += 1; });
    users = io.of('/user');
    users.use((socket, next) => {
      const { uid, token } = socket.handshake.headers;
      api.resumeSession({ uid, token });
      const session = api.session;
      if (refuseNext > 0) {
        refuseNext -= 1;
        seen.refused += 1;
        console.log(`live: refused a handshake on request (${refuseNext} more)`);
        return next(new Error('try again later'));
      }
      if (session && uid !== undefined && String(session.uid) === uid && session.token === token) return next();
      seen.refused += 1;
      console.log(`live: refused a handshake for uid ${uid}`);
      return next(new Error('not signed in'));
    });
    users.on('connection', (socket) => {
      seen.connections += 1;
      console.log(`live: uid ${socket.handshake.headers.uid} connected`);
      socket.on('msg', (text, ack) => {
        seen.msgs += 1;
        console.log(`live: msg ${JSON.stringify(text)}`);
        if (typeof ack === 'function') ack('ok');
        socket.emit('order_count', api.data('order_count'));
      });
      socket.on('disconnect', (reason) => console.log(`live: disconnected (${reason})`));
    });
  });

  api.get('/standin/live', () => api.ok(stats()));
  api.post('/standin/live/order_count', (req) => {
    if (users) users.emit('order_count', req.body);
    return api.ok(stats());
  });
  api.post('/standin/live/drop', () => {
    if (users) for (const socket of users.sockets.values()) socket.conn.close();
    return api.ok(stats());
  });
  api.post('/standin/live/refuse_next', (req) => {
    refuseNext = Number(req.body.count ?? 1);
    return api.ok(stats());
  });
  api.post('/standin/live/reset', () => {
    refuseNext = 0;
    if (users) for (const socket of users.sockets.values()) socket.disconnect(true);
    for (const key of Object.keys(seen)) seen[key] = 0;
    return api.ok(stats());
  });
  api.post('/standin/live/kick', () => {
    if (users) for (const socket of users.sockets.values()) socket.disconnect();
    return api.ok(stats());
  });
};
