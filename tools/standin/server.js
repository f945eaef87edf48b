// The stand-in station server: answers the app's API paths with sample data
// in the server's envelope, logs every request, and hosts the live channel.
// Each file in routes/ adds the paths of one area.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { URL } = require('url');

const args = process.argv.slice(2);
const portArg = args.indexOf('--port');
const port = portArg >= 0 ? Number(args[portArg + 1]) : Number(process.env.PORT || 3000);
// --mqtt-port N: also run a broker there with one vehicle stand-in per sample
// vehicle (--vehicle-peer PATH) and its plugin (--broker-plugin PATH, by
// default beside the vehicle stand-in in the build folder); --grant-seconds N
// and --take-up-seconds N bound a grant (mqtt.js).
const mqttPortArg = args.indexOf('--mqtt-port');
const mqttPort = mqttPortArg >= 0 ? Number(args[mqttPortArg + 1]) : 0;
const peerArg = args.indexOf('--vehicle-peer');
const vehiclePeer = peerArg >= 0 ? args[peerArg + 1]
  : process.env.VEHICLE_PEER || path.join(__dirname, '..', '..', 'build', 'tools', 'vehicle_peer', 'vehicle_peer');
const dataDir = path.join(__dirname, 'data');

const routes = new Map();
const prefixes = [];
const api = {
  // handler(request) returns { code, msg, data } or a plain value for data.
  get: (p, handler) => routes.set(`GET ${p}`, handler),
  post: (p, handler) => routes.set(`POST ${p}`, handler),
  // Every GET under a path prefix ("/update/") goes to one handler; quiet:
  // its requests are not logged (the map's tiles, dozens a screen).
  getPrefix: (p, handler, { quiet = false } = {}) => prefixes.push({ p, handler, quiet }),
  ok: (data = {}) => ({ code: 0, msg: 'success', data }),
  fail: (code, msg) => ({ code, msg, data: null }),
  data: (name) => JSON.parse(fs.readFileSync(path.join(dataDir, `${name}.json`), 'utf8')),
  io: null,
  // Requests per "METHOD /path" since start-up or the last reset (control
  // paths under /standin/ left out).
  requests: new Map(),
  // Ids of the sample vehicles that can be driven remotely; routes/ files add theirs.
  remoteVehicleIds: new Set(),
};

// The signed-in user ({ uid, token }), set by a login (or --uid/--token); the
// sessions of every user are kept by routes/02_sessions.js, which also gives
// each user a login on the broker (api.broker, once it runs), as a
// deployment's server keeps its broker's password file.
let session;
Object.defineProperty(api, 'session', {
  enumerable: true,
  get: () => session,
  set: (value) => {
    session = value;
    if (value && api.onSessionStarted) api.onSessionStarted(value);
  },
});
api.broker = null;

// A session outlives a restart of the stand-in, as a server's sessions do:
// while nobody has signed in since start-up, the first request or live
// handshake that carries a standing token with its user id (an app that kept
// its session from an earlier run) signs that user in again, for the live
// channel and the broker alike. Tokens that lapse are left to lapse.
api.resumeSession = ({ uid, token }) => {
  if (session || !token || uid === undefined || !api.isStanding(token, uid)) return;
  console.log(`session of user ${uid} resumed from an earlier run`);
  api.session = { uid: String(uid), token };
};

// The vehicles a user may drive: a vehicle manager's (user type 7) are the
// sample vehicle manager's vehicles; nobody else drives any.
api.vehiclesOf = function vehiclesOf(uid) {
  const account = Object.values(api.data('login').accounts)
    .find((a) => a.userInfo && String(a.userInfo.id) === String(uid));
  if (!account || account.userInfo.userType !== 7) return [];
  return api.data('vehicle_manager').vehicles.map((v) => v.id);
};

for (const file of fs.readdirSync(path.join(__dirname, 'routes')).sort()) {
  if (file.endsWith('.js')) require(path.join(__dirname, 'routes', file))(api);
}

const masked = new Set(['token', 'code', 'pwd', 'password']);
function mask(value) {
  if (Array.isArray(value)) return value.map(mask);
  if (value && typeof value === 'object') {
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, masked.has(k) ? '***' : mask(v)]));
  }
  return value;
}

function parseBody(req, raw) {
  const type = req.headers['content-type'] || '';
  if (type.includes('application/json')) {
    try { return JSON.parse(raw || '{}'); } catch { return {}; }
  }
  return Object.fromEntries(new URLSearchParams(raw));
}

const server = http.createServer((req, res) => {
  let raw = '';
  req.on('data', (chunk) => { raw += chunk; });
  req.on('end', () => {
    const url = new URL(req.url, `http://${req.headers.host || '127.0.0.1'}`);
    const request = {
      method: req.method,
      path: url.pathname,
      query: Object.fromEntries(url.searchParams),
      headers: req.headers,
      body: parseBody(req, raw),
    };
    const prefixed = req.method === 'GET' ? prefixes.find(({ p }) => url.pathname.startsWith(p)) : undefined;
    const handler = routes.get(`${req.method} ${url.pathname}`) || (prefixed && prefixed.handler);
    if (!(prefixed && handler === prefixed.handler && prefixed.quiet)) {
      console.log(`${request.method} ${request.path}`, JSON.stringify(mask({ ...request.query, ...request.body })));
    }
    if (!url.pathname.startsWith('/standin/')) {
      const key = `${request.method} ${request.path}`;
      api.requests.set(key, (api.requests.get(key) || 0) + 1);
    }
    if (!url.pathname.startsWith('/login/') && !url.pathname.startsWith('/standin/')) api.resumeSession(req.headers);
    const failed = (error) => {
      console.error(error);
      return { code: 500, msg: String(error.message || error), data: null };
    };
    let answer;
    try {
      answer = handler ? handler(request) : { code: 404, msg: `no such path ${url.pathname}`, data: null };
    } catch (error) {
      answer = failed(error);
    }
    // A handler may answer later, with a promise.
    if (answer && typeof answer.then === 'function') answer.then((value) => send(res, value), (error) => send(res, failed(error)));
    else send(res, answer);
  });
});

function send(res, answer) {
  if (answer && answer.file !== undefined) {
    res.writeHead(answer.status || 200, { 'Content-Type': answer.type || 'application/octet-stream', ...answer.headers });
    res.end(answer.file);
    return;
  }
  if (answer && answer.raw !== undefined) {
    res.writeHead(answer.status || 200, { 'Content-Type': 'application/json; charset=utf-8' });
    res.end(JSON.stringify(answer.raw));
    return;
  }
  const envelope = answer && typeof answer.code === 'number' ? answer : api.ok(answer);
  res.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8' });
  res.end(JSON.stringify(envelope));
}

// The live channel lives on the same server (namespace "/user"); routes/ files
// that need it read api.io after start-up.
try {
  const { Server } = require('socket.io');
  api.io = new Server(server, { transports: ['websocket'] });
  for (const hook of api.onSocket || []) hook(api.io);
} catch (error) {
  console.warn('live channel unavailable:', error.message);
}

let stopMqtt = () => {};
process.on('exit', () => stopMqtt());
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));

server.listen(port, '127.0.0.1', async () => {
  if (mqttPort) {
    try {
      const { startMqtt } = require('./mqtt');
      const value = (name) => (args.indexOf(name) >= 0 ? args[args.indexOf(name) + 1] : undefined);
      api.broker = await startMqtt({
        port: mqttPort,
        peerPath: vehiclePeer,
        pluginPath: value('--broker-plugin'),
        vehicleIds: [...api.remoteVehicleIds],
        ...(value('--grant-seconds') !== undefined ? { grantSeconds: Number(value('--grant-seconds')) } : {}),
        ...(value('--take-up-seconds') !== undefined ? { takeUpSeconds: Number(value('--take-up-seconds')) } : {}),
      });
      stopMqtt = api.broker.stop;
      // Signed in (or resumed) before the broker ran.
      for (const current of api.currentSessions()) api.broker.admit(current.uid, current.token, api.vehiclesOf(current.uid));
    } catch (error) {
      console.error('remote driving unavailable:', error.message);
      process.exit(1);
    }
  }
  console.log(`stand-in station server on http://127.0.0.1:${port}`);
});
