// Sessions that end. An account with "tokenSeconds" in data/login.json keeps
// its token that long after it signed in (a token not issued since start-up
// has lapsed already); afterwards every request with it is answered 1001,
// as the server ends a session. Sign-in paths always answer. The routes of
// every later file are wrapped, so this file loads before them.
//
//   POST /standin/expire_sessions   every token with a lifetime lapses now
'use strict';

const { now } = require('../lib/util');

module.exports = (api) => {
  const { accounts } = api.data('login');
  const lifetimes = new Map(
    Object.values(accounts)
      .filter((a) => a.userInfo && a.tokenSeconds !== undefined)
      .map((a) => [a.userInfo.token, a.tokenSeconds]),
  );
  // token -> when it was issued (epoch seconds)
  const issued = new Map();
  api.tokenIssued = (token) => {
    if (lifetimes.has(token)) issued.set(token, now());
  };
  const lapsed = (headers) => {
    const lifetime = lifetimes.get(headers.token);
    if (lifetime === undefined) return false;
    const since = issued.get(headers.token);
    return since === undefined || now() - since >= lifetime;
  };

  const guarded = (path, handler) => {
    if (path.startsWith('/login/') || path.startsWith('/standin/')) return handler;
    return (req) => (lapsed(req.headers) ? api.fail(1001, '登录已过期') : handler(req));
  };
  const { get, post } = api;
  api.get = (path, handler) => get(path, guarded(path, handler));
  api.post = (path, handler) => post(path, guarded(path, handler));

  api.onReset(() => issued.clear());
  api.post('/standin/expire_sessions', () => {
    issued.clear();
    return api.ok({});
  });
};
