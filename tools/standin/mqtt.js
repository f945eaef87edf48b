// The remote-driving side of the stand-in: a mosquitto broker on the loopback
// port given with --mqtt-port and one vehicle stand-in (tools/vehicle_peer)
// per sample vehicle, which takes the remote takeover when driven and stops
// by itself when its commands go stale. Both stop with the server, also when
// it is killed: each child ends when its standard input closes.
//
// The broker is set up as a deployment's must be: no anonymous clients, a
// password file and topic rights, reread on SIGHUP. The stand-in issues the
// session tokens, so it keeps both files:
// - each vehicle has a login of its own (reads its command and safety
//   topics, writes its state topic), and so has the server (writes every
//   vehicle's safety topic, to stop a vehicle);
// - each signed-in user has one (user id, current session token) that reads
//   the state topics of the user's own vehicles, grant or not.
//
// A grant is the successful answer to the permission asked before the panel
// opens: one user per vehicle, and within that user one connection. The ACL
// file cannot tell two connections of one login apart (the phone's and
// anyone's who has its token), so the command and safety topics of a user's
// vehicle are no line of it: the broker's plugin (tools/grant_guard) rules
// them from a grants file the server writes. The first connection of the
// user that listens to the vehicle's state or publishes to it takes the grant
// up; while it lives the user's other connections are refused both topics,
// and once it has closed the grant is spent. The plugin reads the file again
// whenever it changed, so a grant written or withdrawn holds at once, without
// the reload's window. A grant ends when
// - nobody took it up within a few seconds (--take-up-seconds N, 5 by
//   default): an answer with no connection after it holds no vehicle;
// - its connection closes (the plugin's log says so);
// - the vehicle has left remote mode (its guard, a safety-on message, READY):
//   from the vehicle's report on the plugin lets only the way out through
//   (READY commands, safety on), no safety-off and no new takeover, and says
//   so in its log; the grant itself ends a few seconds later, so that the
//   way out still reaches the vehicle;
// - the time limit passes (--grant-seconds N, 1800 by default).
// The plugin keeps the grants taken up in a file beside the grants, so that a
// broker restarted meanwhile spends them rather than handing them on.
//
// Before a driving user's login changes or goes (a new sign-in, a sign-out, a
// lapsed token) or a grant is taken away while it may be in use, the server
// withdraws the user's grants and publishes the safety-on message on the
// safety topic of every vehicle the user held: the broker drops the user's
// connections on reload without publishing their wills. A vehicle stopped by
// a safety-on message obeys no later command of that session.
//
// Tokens never reach a command line: the logins are written in the clear to
// an owner-only file in an owner-only folder, hashed in place there by
// mosquitto_passwd -U, and moved over the broker's password file.
'use strict';

const { spawn, spawnSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { MqttClient } = require('./lib/mqtt_client');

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
const serverUser = 'standin_server';
const safetyOn = () => `{"cmd_type":11,"cmd":"1","time":${Date.now()}}`;
const within = (promise, ms) => Promise.race([promise, new Promise((resolve) => setTimeout(resolve, ms))]);

// One line a vehicle can be read by: what it was told and what it said.
function describe(event) {
  switch (event.event) {
    case 'command': {
      const c = event.command || {};
      const header = c.header || {};
      const age = header.timestampSec === undefined ? '' : ` (${Math.round(event.recvMs - header.timestampSec * 1000)} ms old)`;
      return `command #${header.sequenceNum ?? '?'} ${c.drivingMode ?? '-'} ${c.gearLocation ?? '-'}`
        + ` throttle ${c.throttle ?? 0} brake ${c.brake ?? 0} steering ${c.steeringTarget ?? 0}`
        + `${c.parkingBrake ? ' parking-brake' : ''}${c.enableSafety ? ' enable-safety' : ''}${age}`
        + `${event.dropped ? ` dropped (${event.dropped})` : ''}`;
    }
    case 'safety': {
      let message;
      try { message = JSON.parse(event.payload); } catch { return `safety message ${event.payload}`; }
      const on = { 1: 'on', 0: 'off' }[message.cmd] ?? JSON.stringify(message.cmd);
      return `safety ${on} (cmd_type ${message.cmd_type})${event.obeyed === false ? ' ignored (not fresh)' : ''}`;
    }
    case 'state': return `state ${event.payload}`;
    case 'remote': return event.held ? `remote mode for client ${event.client}` : `left remote mode (${event.reason})`;
    case 'guard': return `stopped by itself, no fresh command: ${event.action}`;
    case 'stop': return `stopped by a safety-on message: ${event.action}`;
    case 'ready': return `ready on the topics ending in ${event.suffix}`;
    case 'refused': return `login refused (${event.code})`;
    default: return JSON.stringify(event);
  }
}

// Resolves once the broker listens and every vehicle has subscribed, with
// stop(), admit(uid, token, vehicleIds), dismiss(uid, why) and
// grant(uid, vehicleId) (a refusal text, or nothing once granted). The
// broker's plugin is `pluginPath`, by default beside the vehicle stand-in in
// the build folder.
async function startMqtt({
  port, peerPath, pluginPath, vehicleIds, grantSeconds = 1800, takeUpSeconds = 5, releaseMs = 3000,
}) {
  const broker = findProgram('mosquitto');
  const passwd = findProgram('mosquitto_passwd');
  if (!broker || !passwd) throw new Error('mosquitto is not installed (run scripts/bootstrap)');
  if (!fs.existsSync(peerPath)) throw new Error(`no vehicle stand-in at ${peerPath} (build the app first)`);
  const plugin = pluginPath || path.join(path.dirname(peerPath), '..', 'grant_guard', 'grant_guard.so');
  if (!fs.existsSync(plugin)) throw new Error(`no broker plugin at ${plugin} (build the app first)`);

  // mkdtemp makes the folder owner-only.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-mqtt-'));
  const passwordFile = path.join(dir, 'passwords');
  const aclFile = path.join(dir, 'acl');
  const grantsFile = path.join(dir, 'grants');

  const logins = new Map(); // user -> { password, rights: () => acl lines }
  const drivers = new Map(); // uid -> { token, own: vehicle ids }
  // vehicle id -> { uid, id, takeUpBy (epoch ms), connection, limit, takeUp, release }
  const grants = new Map();

  // The command and safety topics are the plugin's: a user's own lines only read.
  const driverRights = (uid) => (drivers.get(uid)?.own || []).map((id) => `topic read remote_control_state_${suffixOf(id)}`);
  // Replaced whole, so that the plugin never reads half a file.
  const writeGrants = () => {
    const next = path.join(dir, 'grants.new');
    fs.writeFileSync(next, [...grants].map(([vehicleId, g]) => `${suffixOf(vehicleId)} ${g.uid} ${g.id} ${g.takeUpBy}\n`).join(''),
      { mode: 0o600 });
    fs.renameSync(next, grantsFile);
  };

  const writeFiles = () => {
    const plain = path.join(dir, 'passwords.plain');
    fs.writeFileSync(plain, [...logins].map(([user, { password }]) => `${user}:${password}\n`).join(''), { mode: 0o600 });
    const done = spawnSync(passwd, ['-U', plain], { encoding: 'utf8' });
    if (done.status !== 0) throw new Error(`mosquitto_passwd failed: ${done.stderr || done.error}`);
    fs.renameSync(plain, passwordFile);
    const acl = path.join(dir, 'acl.new');
    fs.writeFileSync(acl, [...logins].map(([user, { rights }]) => [`user ${user}`, ...rights(), ''].join('\n')).join('\n'),
      { mode: 0o600 });
    fs.renameSync(acl, aclFile);
  };

  const peerPasswords = new Map();
  for (const id of vehicleIds) {
    const password = crypto.randomBytes(18).toString('base64url');
    peerPasswords.set(id, password);
    logins.set(vehicleUser(id), {
      password,
      rights: () => [
        `topic read remote_control_command_${suffixOf(id)}`,
        `topic read remote_safety_cmd_${suffixOf(id)}`,
        `topic write remote_control_state_${suffixOf(id)}`,
      ],
    });
  }
  const serverPassword = crypto.randomBytes(18).toString('base64url');
  logins.set(serverUser, { password: serverPassword, rights: () => vehicleIds.map((id) => `topic write remote_safety_cmd_${suffixOf(id)}`) });
  writeFiles();
  writeGrants();

  const config = path.join(dir, 'mosquitto.conf');
  fs.writeFileSync(config, [
    `listener ${port} 127.0.0.1`, 'allow_anonymous false', `password_file ${passwordFile}`, `acl_file ${aclFile}`,
    `plugin ${plugin}`, `plugin_opt_grants_file ${grantsFile}`,
    // Run as root, the broker would read its files as the user it drops to.
    ...(process.getuid && process.getuid() === 0 ? ['user root'] : []),
    'set_tcp_nodelay true', 'persistence false',
    // The plugin's lines tell which connection drives which vehicle.
    'log_dest stderr', 'log_type error', 'log_type warning', 'log_type notice', 'log_type information',
    'log_type subscribe', '',
  ].join('\n'), { mode: 0o600 });
  // The shell holds the broker, tells us its process id (for SIGHUP) and ends
  // it when our end of its input closes.
  const brokerShell = spawn('sh', ['-c', 'mosquitto -c "$1" & pid=$!; echo $pid >&3; read _; kill $pid 2>/dev/null; wait $pid',
    'sh', config], { stdio: ['pipe', 'inherit', 'pipe', 'pipe'] });
  const brokerPid = new Promise((resolve) => {
    readline.createInterface({ input: brokerShell.stdio[3] }).once('line', (line) => resolve(Number(line)));
  });
  const reloaded = [];
  readline.createInterface({ input: brokerShell.stderr }).on('line', (line) => {
    console.log(line);
    onBrokerLine(line.replace(/^\d+: /, ''));
  });
  const children = [brokerShell];
  let server = null;
  const stop = () => {
    if (server) server.end();
    for (const child of children) {
      if (child.exitCode === null && child.stdin && !child.stdin.destroyed) child.stdin.end();
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };

  let pid;
  // Changes of logins and rights one at a time, each reread by the broker
  // before the next: two SIGHUPs in a row may make one reload.
  let queue = Promise.resolve();
  const change = (step) => {
    const next = queue.then(step);
    queue = next.catch((error) => console.error('mqtt:', error.message));
    return next;
  };
  const reload = () => {
    writeFiles();
    const done = new Promise((resolve) => reloaded.push(resolve));
    process.kill(pid, 'SIGHUP');
    return within(done, 3000);
  };

  // Stops a vehicle that may be moving: the safety-on message, as the app's will says it.
  const stopVehicle = async (vehicleId, why) => {
    if (!server || server.closed) {
      console.error(`mqtt: vehicle ${vehicleId} could not be stopped (${why}): no server connection`);
      return;
    }
    await within(server.publish(`remote_safety_cmd_${suffixOf(vehicleId)}`, safetyOn(), 1).catch(() => {}), 1000);
    console.log(`mqtt: vehicle ${vehicleId} stopped (safety on): ${why}`);
  };
  // Withdrawn at once: the plugin reads the file before its next decision.
  const dropGrant = (vehicleId) => {
    const grant = grants.get(vehicleId);
    if (!grant) return null;
    clearTimeout(grant.limit);
    clearTimeout(grant.takeUp);
    clearTimeout(grant.release);
    grants.delete(vehicleId);
    writeGrants();
    return grant;
  };
  // Ends a grant in a change of its own (not while a change runs).
  const endGrant = (vehicleId, grant, why, { stopFirst }) => change(async () => {
    if (grants.get(vehicleId) !== grant) return;
    dropGrant(vehicleId);
    if (stopFirst) await stopVehicle(vehicleId, `user ${grant.uid}'s grant ends (${why})`);
    console.log(`mqtt: user ${grant.uid} no longer drives vehicle ${vehicleId} (${why})`);
  });
  // Before a driving user's login changes: every vehicle the user holds stops.
  const stopVehiclesOf = async (uid, why) => {
    for (const [vehicleId, grant] of [...grants]) {
      if (grant.uid !== uid) continue;
      dropGrant(vehicleId);
      await stopVehicle(vehicleId, `user ${uid}'s login ${why}`);
    }
  };
  const grantOf = (suffix, id) => {
    for (const [vehicleId, grant] of grants) {
      if (suffixOf(vehicleId) === suffix && grant.id === id) return [vehicleId, grant];
    }
    return [];
  };

  function onBrokerLine(line) {
    let match;
    if (line === 'Reloading config.') {
      const resolve = reloaded.shift();
      if (resolve) resolve();
    } else if ((match = /^grant guard: (\S+) grant (\S+) taken up by (\S+) \(user \S+\)$/.exec(line))) {
      const [, grant] = grantOf(match[1], match[2]);
      if (grant && !grant.connection) {
        grant.connection = match[3];
        clearTimeout(grant.takeUp);
      }
    } else if ((match = /^grant guard: (\S+) grant (\S+) stopped, the vehicle left remote mode \(user \S+\)$/.exec(line))) {
      // The plugin passes only the way out already; the grant goes once that had its time.
      const [vehicleId, grant] = grantOf(match[1], match[2]);
      if (grant && !grant.release) {
        grant.release = setTimeout(() => endGrant(vehicleId, grant, 'the vehicle left remote mode', { stopFirst: false }),
          releaseMs);
      }
    } else if ((match = /^grant guard: (\S+) grant (\S+) ended, its connection (\S+) closed \(user \S+\)$/.exec(line))) {
      const [vehicleId, grant] = grantOf(match[1], match[2]);
      if (grant) endGrant(vehicleId, grant, 'its connection closed', { stopFirst: false });
    }
  }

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
    server = await MqttClient.connect({ port, clientId: serverUser, username: serverUser, password: serverPassword });
    server.on('error', (error) => console.error('mqtt: server connection:', error.message));
  } catch (error) {
    stop();
    throw error;
  }
  console.log(`mqtt broker on 127.0.0.1:${port} with vehicles ${vehicleIds.join(', ')}`);

  // A signed-in user's login: the token is the password. A user whose token
  // changes (signed in again) first has every vehicle held stopped.
  const admit = (uid, token, own) => change(async () => {
    uid = String(uid);
    const known = drivers.get(uid);
    if (known && known.token === token) return;
    if (known) await stopVehiclesOf(uid, 'changes (signed in again)');
    drivers.set(uid, { token, own });
    logins.set(uid, { password: token, rights: () => driverRights(uid) });
    await reload();
    console.log(`mqtt: login for user ${uid} (vehicles ${own.length ? own.join(', ') : 'none'})`);
  });
  // The user's session ended: the vehicles held stop, then the login goes.
  const dismiss = (uid, why) => change(async () => {
    uid = String(uid);
    if (!drivers.has(uid)) return;
    await stopVehiclesOf(uid, `is removed (${why})`);
    drivers.delete(uid);
    logins.delete(uid);
    await reload();
    console.log(`mqtt: login of user ${uid} removed (${why})`);
  });
  // The permission answer: the vehicle's command and safety topics for one
  // connection of this user's, unless another user holds them. The user's
  // earlier grant for the vehicle gives way (and its vehicle is stopped, if a
  // connection held it).
  const grant = (uid, vehicleId) => change(async () => {
    uid = String(uid);
    vehicleId = Number(vehicleId);
    const held = grants.get(vehicleId);
    if (held && held.uid !== uid) return '车辆正在被他人遥控';
    if (!drivers.get(uid)?.own.includes(vehicleId)) return '您无权遥控该车辆';
    if (dropGrant(vehicleId)?.connection) await stopVehicle(vehicleId, `user ${uid} asked again`);
    const entry = {
      uid, id: crypto.randomBytes(9).toString('base64url'), takeUpBy: Date.now() + takeUpSeconds * 1000,
      connection: null, release: null,
    };
    entry.limit = setTimeout(() => endGrant(vehicleId, entry, 'the time limit passed', { stopFirst: true }),
      grantSeconds * 1000);
    // A little after the plugin's own deadline, whose last take-up may still be on its way here.
    entry.takeUp = setTimeout(() => {
      if (!entry.connection) endGrant(vehicleId, entry, 'not taken up in time', { stopFirst: false });
    }, takeUpSeconds * 1000 + 500);
    grants.set(vehicleId, entry);
    writeGrants();
    console.log(`mqtt: user ${uid} may drive vehicle ${vehicleId} (for ${grantSeconds} s at most)`);
    return null;
  });
  return { stop, admit, dismiss, grant };
}

module.exports = { startMqtt, describe };
