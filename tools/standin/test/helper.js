// Starts the stand-in on a free port for one test file and speaks to it as the
// app does: form-encoded POSTs, GETs with a query, the envelope's data.
'use strict';

const { spawn } = require('node:child_process');
const net = require('node:net');
const path = require('node:path');

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function startStandin(args = []) {
  const port = await freePort();
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--port', String(port), '--no-ticker', ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      if (output.includes('stand-in station server on')) resolve();
    });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('exit', (code) => reject(new Error(`stand-in exited (${code}): ${output}`)));
  });
  const base = `http://127.0.0.1:${port}`;
  const send = async (url, init) => (await fetch(`${base}${url}`, init)).json();
  return {
    base,
    output: () => output,
    stop: () => child.kill(),
    // The whole envelope.
    post: (p, form = {}, headers = {}) => send(p, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded;charset=utf-8', ...headers },
      body: new URLSearchParams(form).toString(),
    }),
    postJson: (p, body) => send(p, {
      method: 'POST', headers: { 'Content-Type': 'application/json; charset=utf-8' }, body: JSON.stringify(body),
    }),
    get: (p, query = {}) => send(`${p}?${new URLSearchParams(query)}`, { method: 'GET' }),
  };
}

module.exports = { startStandin };
