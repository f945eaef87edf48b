// The remote-driving side of the stand-in: a mosquitto broker on the loopback
// port given with --mqtt-port and one vehicle stand-in (tools/vehicle_peer)
// per sample vehicle, which takes the remote takeover when driven. Both stop
// with the server, also when it is killed: each child ends when its standard
// input closes.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const readline = require('readline');

function findBroker() {
  for (const dir of (process.env.PATH || '').split(':').concat(['/usr/sbin', '/usr/local/sbin'])) {
    const candidate = path.join(dir, 'mosquitto');
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  return null;
}

function waitForPort(port, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  return new Promise((resolve, reject) => {
    const attempt = () => {
      const socket = net.connect(port, '127.0.0.1');
      socket.once('connect', () => { socket.destroy(); resolve(); });
      socket.once('error', () => {
        socket.destroy();
        if (Date.now() > deadline) reject(new Error(`nothing listens on ${port}`));
        else setTimeout(attempt, 50);
      });
    };
    attempt();
  });
}

// Resolves once the broker listens and every vehicle has subscribed; the
// returned function stops them all.
async function startMqtt({ port, peerPath, vehicleIds }) {
  const broker = findBroker();
  if (!broker) throw new Error('mosquitto is not installed (run scripts/bootstrap)');
  if (!fs.existsSync(peerPath)) throw new Error(`no vehicle stand-in at ${peerPath} (build the app first)`);

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-mqtt-'));
  const config = path.join(dir, 'mosquitto.conf');
  fs.writeFileSync(config, [
    `listener ${port} 127.0.0.1`, 'allow_anonymous true', 'set_tcp_nodelay true', 'persistence false',
    'log_dest stdout', 'log_type error', 'log_type warning', 'log_type notice', '',
  ].join('\n'));
  // The shell holds the broker and ends it when our end of its input closes.
  const brokerShell = spawn('sh', ['-c', 'mosquitto -c "$1" & pid=$!; read _; kill $pid 2>/dev/null; wait $pid',
    'sh', config], { stdio: ['pipe', 'inherit', 'inherit'] });
  const children = [brokerShell];
  const stop = () => {
    for (const child of children) {
      if (child.exitCode === null && child.stdin && !child.stdin.destroyed) child.stdin.end();
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  try {
    await waitForPort(port, 5000);
    await Promise.all(vehicleIds.map((id) => new Promise((resolve, reject) => {
      const peer = spawn(peerPath, ['--port', String(port), '--vehicle', String(id), '--script', 'takeover'],
        { stdio: ['pipe', 'pipe', 'inherit'] });
      children.push(peer);
      const timer = setTimeout(() => reject(new Error(`vehicle ${id} did not subscribe`)), 5000);
      readline.createInterface({ input: peer.stdout }).on('line', (line) => {
        let event;
        try { event = JSON.parse(line); } catch { return; }
        if (event.event === 'ready') { clearTimeout(timer); resolve(); }
        // Commands come ten a second while driving: only the rest is logged.
        if (event.event !== 'command') console.log(`vehicle ${id}: ${line}`);
      });
      peer.once('exit', () => { clearTimeout(timer); resolve(); });
    })));
  } catch (error) {
    stop();
    throw error;
  }
  console.log(`mqtt broker on 127.0.0.1:${port} with vehicles ${vehicleIds.join(', ')}`);
  return stop;
}

module.exports = { startMqtt };
