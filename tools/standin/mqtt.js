// The remote-driving side of the stand-in: a mosquitto broker on the loopback
// port given with --mqtt-port and one vehicle stand-in (tools/vehicle_peer)
// per sample vehicle, which takes the remote takeover when driven. Both stop
// with the server, also when it is killed: each child ends when its standard
// input closes.
//
// The broker is set up as a deployment's must be: no anonymous clients, a
// password file and topic rights. The stand-in issues the session tokens, so
// it keeps both files: each vehicle has a login of its own (reads its command
// and safety topics, writes its state topic), and each signed-in user gets one
// (user id, session token) that may write the command and safety topics and
// read the state topic of the user's own vehicles only. The broker rereads
// the files on SIGHUP.
'use strict';

const { spawn, spawnSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const readline = require('readline');

function findProgram(name) {
  for (const dir of (process.env.PATH || '').split(':').concat(['/usr/sbin', '/usr/local/sbin'])) {
    const candidate = path.join(dir, name);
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

const suffixOf = (vehicleId) => String(Number(vehicleId) + 5).padStart(3, '0');
const vehicleUser = (vehicleId) => `vehicle_${vehicleId}`;

// One line a vehicle can be read by: what it was told and what it said.
function describe(event) {
  switch (event.event) {
    case 'command': {
      const c = event.command || {};
      const header = c.header || {};
      const age = header.timestampSec === undefined ? '' : ` (${Math.round(event.recvMs - header.timestampSec * 1000)} ms old)`;
      return `command #${header.sequenceNum ?? '?'} ${c.drivingMode ?? '-'} ${c.gearLocation ?? '-'}`
        + ` throttle ${c.throttle ?? 0} brake ${c.brake ?? 0} steering ${c.steeringTarget ?? 0}`
        + `${c.parkingBrake ? ' parking-brake' : ''}${c.enableSafety ? ' enable-safety' : ''}${age}`;
    }
    case 'safety': {
      let message;
      try { message = JSON.parse(event.payload); } catch { return `safety message ${event.payload}`; }
      const on = { 1: 'on', 0: 'off' }[message.cmd] ?? JSON.stringify(message.cmd);
      return `safety ${on} (cmd_type ${message.cmd_type})`;
    }
    case 'state': return `state ${event.payload}`;
    case 'ready': return `ready on the topics ending in ${event.suffix}`;
    case 'refused': return `login refused (${event.code})`;
    default: return JSON.stringify(event);
  }
}

// Resolves once the broker listens and every vehicle has subscribed, with
// stop() and admit(session, vehicleIds) for a signed-in user.
async function startMqtt({ port, peerPath, vehicleIds, sessions = [] }) {
  const broker = findProgram('mosquitto');
  const passwd = findProgram('mosquitto_passwd');
  if (!broker || !passwd) throw new Error('mosquitto is not installed (run scripts/bootstrap)');
  if (!fs.existsSync(peerPath)) throw new Error(`no vehicle stand-in at ${peerPath} (build the app first)`);

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-mqtt-'));
  const passwordFile = path.join(dir, 'passwords');
  const aclFile = path.join(dir, 'acl');
  fs.writeFileSync(passwordFile, '', { mode: 0o600 });
  const rights = new Map(); // user -> acl lines

  const addLogin = (user, password, lines) => {
    const done = spawnSync(passwd, ['-b', passwordFile, user, password], { encoding: 'utf8' });
    if (done.status !== 0) throw new Error(`mosquitto_passwd failed: ${done.stderr || done.error}`);
    rights.set(user, lines);
    fs.writeFileSync(aclFile, [...rights].map(([name, list]) => [`user ${name}`, ...list, ''].join('\n')).join('\n'),
      { mode: 0o600 });
  };
  const driverRights = (ids) => ids.flatMap((id) => [
    `topic write remote_control_command_${suffixOf(id)}`,
    `topic write remote_safety_cmd_${suffixOf(id)}`,
    `topic read remote_control_state_${suffixOf(id)}`,
  ]);

  const peerPasswords = new Map();
  for (const id of vehicleIds) {
    const password = crypto.randomBytes(18).toString('base64url');
    peerPasswords.set(id, password);
    addLogin(vehicleUser(id), password, [
      `topic read remote_control_command_${suffixOf(id)}`,
      `topic read remote_safety_cmd_${suffixOf(id)}`,
      `topic write remote_control_state_${suffixOf(id)}`,
    ]);
  }
  for (const { session, vehicleIds: own } of sessions) addLogin(String(session.uid), session.token, driverRights(own));

  const config = path.join(dir, 'mosquitto.conf');
  fs.writeFileSync(config, [
    `listener ${port} 127.0.0.1`, 'allow_anonymous false', `password_file ${passwordFile}`, `acl_file ${aclFile}`,
    // Run as root, the broker would read its files as the user it drops to.
    ...(process.getuid && process.getuid() === 0 ? ['user root'] : []),
    'set_tcp_nodelay true', 'persistence false',
    'log_dest stdout', 'log_type error', 'log_type warning', 'log_type notice', '',
  ].join('\n'));
  // The shell holds the broker, tells us its process id (for SIGHUP) and ends
  // it when our end of its input closes.
  const brokerShell = spawn('sh', ['-c', 'mosquitto -c "$1" & pid=$!; echo $pid >&3; read _; kill $pid 2>/dev/null; wait $pid',
    'sh', config], { stdio: ['pipe', 'inherit', 'inherit', 'pipe'] });
  const brokerPid = new Promise((resolve) => {
    readline.createInterface({ input: brokerShell.stdio[3] }).once('line', (line) => resolve(Number(line)));
  });
  const children = [brokerShell];
  const stop = () => {
    for (const child of children) {
      if (child.exitCode === null && child.stdin && !child.stdin.destroyed) child.stdin.end();
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  let pid;
  try {
    pid = await brokerPid;
    await waitForPort(port, 5000);
    await Promise.all(vehicleIds.map((id) => new Promise((resolve, reject) => {
      const peer = spawn(peerPath, ['--port', String(port), '--vehicle', String(id), '--username', vehicleUser(id),
        '--script', 'takeover'], {
        stdio: ['pipe', 'pipe', 'inherit'],
        // Off the command line, which anyone on the machine can list.
        env: { ...process.env, VEHICLE_PEER_PASSWORD: peerPasswords.get(id) },
      });
      children.push(peer);
      const timer = setTimeout(() => reject(new Error(`vehicle ${id} did not subscribe`)), 5000);
      readline.createInterface({ input: peer.stdout }).on('line', (line) => {
        let event;
        try { event = JSON.parse(line); } catch { return; }
        if (event.event === 'ready') { clearTimeout(timer); resolve(); }
        console.log(`vehicle ${id}: ${describe(event)}`);
      });
      peer.once('exit', () => { clearTimeout(timer); resolve(); });
    })));
  } catch (error) {
    stop();
    throw error;
  }
  console.log(`mqtt broker on 127.0.0.1:${port} with vehicles ${vehicleIds.join(', ')}`);

  // A signed-in user's login: the token is the password; rights on `own` only.
  const admit = (session, own) => {
    addLogin(String(session.uid), session.token, driverRights(own));
    process.kill(pid, 'SIGHUP');
    console.log(`mqtt: login for user ${session.uid} (vehicles ${own.length ? own.join(', ') : 'none'})`);
  };
  return { stop, admit };
}

module.exports = { startMqtt, describe };
