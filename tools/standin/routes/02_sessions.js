// Sessions, one per user, as a server keeps them: every sign-in issues a new
// token and ends the user's earlier session, and so does a sign-out. A token
// so ended is answered 1001 ("登录已过期"), as is one that lapsed: an account
// with "tokenSeconds" in data/login.json keeps its token that long after it
// signed in (a token not issued since start-up has lapsed already). Sign-in
// paths always answer. The routes of every later file are wrapped, so this
// file loads before them.
//
// A session that starts gives its user a login on the broker with the token
// as its password; a session that ends takes the login away (stopping first
// every vehicle the user drives). With --sessions-file PATH the current
// tokens are kept in that owner-only file, so that a restarted stand-in knows
// the session an app kept (as the sample accounts' own tokens are known), and
// so are the ended ones (the newest thousand), which stay ended after a restart.
//
//   POST /standin/expire_sessions   every token with a lifetime lapses now
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const { now } = require('../lib/util');

function option(name) {
  const index = process.argv.indexOf(name);
  return index >= 0 ? process.argv[index + 1] : undefined;
}

module.exports = (api) => {
  const accounts = Object.values(api.data('login').accounts).filter((a) => a.userInfo);
  const accountOf = (uid) => accounts.find((a) => String(a.userInfo.id) === String(uid));
  const lifetimeOf = (uid) => accountOf(uid)?.tokenSeconds;
  const sessionsFile = option('--sessions-file');

  // uid -> { token, issued (epoch seconds), timer }: the current sessions.
  const current = new Map();
  // Tokens whose session ended, with why, oldest first. The oldest go past
  // the bound: a token a thousand sign-ins old is in no app any more.
  const ended = new Map();
  const maxEnded = 1000;
  const endToken = (token, why) => {
    ended.delete(token);
    ended.set(token, why);
    while (ended.size > maxEnded) ended.delete(ended.keys().next().value);
  };
  // The sample accounts' own tokens, and those a kept sessions file names.
  const standing = new Map(accounts.filter((a) => a.tokenSeconds === undefined)
    .map((a) => [a.userInfo.token, String(a.userInfo.id)]));
  // The file: { current: { uid: token }, ended: [[token, why], ...] }; one
  // written before it kept ended tokens is the current map alone.
  if (sessionsFile && fs.existsSync(sessionsFile)) {
    try {
      const kept = JSON.parse(fs.readFileSync(sessionsFile, 'utf8'));
      const tokens = kept.current && typeof kept.current === 'object' ? kept.current : kept;
      for (const [uid, token] of Object.entries(tokens)) {
        if (typeof token === 'string' && lifetimeOf(uid) === undefined) standing.set(token, uid);
      }
      for (const entry of Array.isArray(kept.ended) ? kept.ended : []) {
        if (Array.isArray(entry) && typeof entry[0] === 'string') endToken(entry[0], String(entry[1]));
      }
    } catch (error) {
      console.warn('sessions file unreadable:', error.message);
    }
  }
  api.isStanding = (token, uid) => standing.get(token) === String(uid) && !ended.has(token);

  // Written whole or not at all: a torn file would bring ended tokens back.
  const keep = () => {
    if (!sessionsFile) return;
    const tokens = Object.fromEntries([...current].filter(([uid]) => lifetimeOf(uid) === undefined)
      .map(([uid, { token }]) => [uid, token]));
    const part = `${sessionsFile}.${process.pid}`;
    fs.writeFileSync(part, JSON.stringify({ current: tokens, ended: [...ended] }), { mode: 0o600 });
    fs.chmodSync(part, 0o600);
    fs.renameSync(part, sessionsFile);
  };

  const end = (uid, why) => {
    const session = current.get(uid);
    if (!session) return;
    clearTimeout(session.timer);
    current.delete(uid);
    endToken(session.token, why);
    keep();
    if (api.broker) api.broker.dismiss(uid, why);
  };

  // A new token for the account's user; the user's earlier session ends.
  api.issueToken = (account) => `${account.userInfo.token}-${crypto.randomBytes(12).toString('base64url')}`;

  // Every way a session starts (a sign-in, a preset, a resumed one) comes here through api.session.
  api.onSessionStarted = ({ uid, token }) => {
    uid = String(uid);
    const before = current.get(uid);
    if (before && before.token === token) return;
    // A token given on the command line starts a session whatever an earlier run said of it.
    ended.delete(token);
    if (before) {
      clearTimeout(before.timer);
      endToken(before.token, 'signed in again');
    }
    const lifetime = lifetimeOf(uid);
    const session = { token, issued: now() };
    if (lifetime !== undefined) session.timer = setTimeout(() => end(uid, 'its token lapsed'), lifetime * 1000);
    current.set(uid, session);
    keep();
    if (api.broker) api.broker.admit(uid, token, api.vehiclesOf(uid));
  };
  api.currentSessions = () => [...current].map(([uid, { token }]) => ({ uid, token }));
  api.endSession = ({ uid, token }, why) => {
    if (current.get(String(uid))?.token === token) end(String(uid), why);
  };

  const lapsed = (headers) => {
    const lifetime = lifetimeOf(headers.uid);
    if (lifetime === undefined || !headers.token) return false;
    const session = current.get(String(headers.uid));
    return !session || session.token !== headers.token || now() - session.issued >= lifetime;
  };
  const over = (headers) => ended.has(headers.token) || lapsed(headers);

  const guarded = (path, handler) => {
    if (path.startsWith('/login/') || path.startsWith('/standin/')) return handler;
    return (req) => (over(req.headers) ? api.fail(1001, '登录已过期') : handler(req));
  };
  const { get, post } = api;
  api.get = (path, handler) => get(path, guarded(path, handler));
  api.post = (path, handler) => post(path, guarded(path, handler));

  const lapseAll = () => {
    for (const uid of [...current.keys()]) {
      if (lifetimeOf(uid) !== undefined) end(uid, 'its token lapsed');
    }
  };
  api.onReset(lapseAll);
  api.post('/standin/expire_sessions', () => {
    lapseAll();
    return api.ok({});
  });
};
