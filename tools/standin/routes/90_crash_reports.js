// The crash server of development builds: envelopes posted to the DSN's path
// (POST /api/<project>/envelope/) are accepted and each event is printed as
// one line: its level, its message or signal, and its top frame.
//
//   GET  /standin/crash_reports   the events received since start or reset
//
// An envelope is newline-separated JSON, not a form: it is read here, raw,
// ahead of the server's form parsing.
'use strict';

const envelopePath = /^\/api\/[^/]+\/envelope\/?$/;
const maxBytes = 1024 * 1024;

// The items of an envelope: a header line, then per item a header line and a
// payload of "length" bytes (or up to the next newline).
function eventsOf(raw) {
  const events = [];
  let at = raw.indexOf(0x0a);
  if (at < 0) return events;
  at += 1;
  while (at < raw.length) {
    const end = raw.indexOf(0x0a, at);
    if (end < 0) break;
    const header = JSON.parse(raw.subarray(at, end).toString('utf8'));
    at = end + 1;
    let payloadEnd = typeof header.length === 'number' ? at + header.length : raw.indexOf(0x0a, at);
    if (payloadEnd < 0) payloadEnd = raw.length;
    const payload = raw.subarray(at, payloadEnd).toString('utf8');
    at = payloadEnd + 1;
    if (header.type === 'event') events.push(JSON.parse(payload));
  }
  return events;
}

function describe(event) {
  const exception = ((event.exception || {}).values || [])[0];
  const what = event.message && event.message.formatted !== undefined
    ? event.message.formatted
    : exception ? `${exception.type}: ${exception.value}` : '(no message)';
  const frames = exception && exception.stacktrace ? exception.stacktrace.frames || [] : [];
  const top = frames[frames.length - 1];
  const where = top ? top.function || `${top.package || '?'} ${top.instruction_addr || ''}`.trim() : 'no frames';
  return `crash report: ${event.level || 'error'} ${JSON.stringify(what)} at ${where}`;
}

module.exports = (api) => {
  let received = [];
  api.onReset(() => { received = []; });
  api.get('/standin/crash_reports', () => api.ok({ events: received }));

  const accept = (req, res) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size <= maxBytes) chunks.push(chunk);
    });
    req.on('end', () => {
      let events;
      try {
        if (size > maxBytes) throw new Error('envelope too large');
        events = eventsOf(Buffer.concat(chunks));
      } catch (error) {
        console.log(`crash report: refused (${error.message})`);
        res.writeHead(400, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify({ detail: error.message }));
        return;
      }
      for (const event of events) {
        received.push(event);
        console.log(describe(event));
      }
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ id: events.length ? events[0].event_id : null }));
    });
  };

  // The socket.io server has wrapped the server's own request handler by
  // now; envelopes are taken before either sees them.
  api.onSocket = (api.onSocket || []).concat((io) => {
    const server = io.httpServer;
    const others = server.listeners('request');
    server.removeAllListeners('request');
    server.on('request', (req, res) => {
      if (req.method === 'POST' && envelopePath.test(req.url.split('?')[0])) return accept(req, res);
      for (const listener of others) listener.call(server, req, res);
      return undefined;
    });
  });
};
