// The stand-in's own state: the start-up moment that the sample times count
// from, the reset that every area with changing state hooks into, and the
// request counts.
//
//   POST /standin/reset     every area back to its start state, times counted
//                           from now, request counts cleared (the live channel
//                           has its own reset)
//   GET  /standin/requests  {"POST /order/detail": 2, ...} since start or reset
'use strict';

const { now } = require('../lib/util');

module.exports = (api) => {
  const hooks = [];
  api.t0 = now();
  // fn() rebuilds an area's state; hooks run in the order of the route files.
  api.onReset = (fn) => {
    hooks.push(fn);
    fn();
  };

  api.post('/standin/reset', () => {
    api.t0 = now();
    api.requests.clear();
    for (const fn of hooks) fn();
    return api.ok({ t0: api.t0 });
  });
  api.get('/standin/requests', () => api.ok(Object.fromEntries(api.requests)));
};
