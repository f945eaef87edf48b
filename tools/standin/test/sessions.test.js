// Sign-in and what the server says about a session and the app's version:
// the token that lapses, and the update server's answers per account.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startStandin } = require('./helper');

test('sessions', async (t) => {
  const s = await startStandin();
  t.after(() => s.stop());
  const signIn = async (mobile) => {
    const { bizId } = (await s.post('/login/get_verify_code_with_phone', { mobile })).data;
    return (await s.post('/login/login_with_verify_code', { mobile, bizId, code: '1234' })).data.userInfo;
  };
  const as = (user) => ({ uid: String(user.id), token: user.token });

  await t.test('a lapsed token ends the session with 1001; signing in again starts one', async () => {
    const user = await signIn('13800000005');
    assert.equal((await s.post('/shop/order/count', {}, as(user))).code, 0);
    await s.post('/standin/expire_sessions');
    assert.deepEqual(await s.post('/shop/order/count', {}, as(user)), { code: 1001, msg: '登录已过期', data: null });
    assert.equal((await s.get('/veh_manager/get_vehicle_info', { vehicleId: 501 })).code, 0);
    // Sign-in paths still answer, and a new sign-in restarts the minute.
    const again = await signIn('13800000005');
    assert.equal(again.id, 1005);
    assert.equal((await s.post('/shop/order/count', {}, as(again))).code, 0);
    // A token not issued since start-up or the last reset has lapsed.
    await s.post('/standin/reset');
    assert.equal((await s.post('/shop/order/count', {}, as(again))).code, 1001);
  });

  await t.test('one session per user: a new token at each sign-in ends the one before, as a sign-out does', async () => {
    const first = await signIn('13800000001');
    const second = await signIn('13800000001');
    assert.notEqual(first.token, second.token);
    assert.match(second.token, /^standin-token-1001-/);
    assert.equal((await s.post('/shop/order/count', {}, as(first))).code, 1001);
    assert.equal((await s.post('/shop/order/count', {}, as(second))).code, 0);
    assert.equal((await s.post('/user/logout', {}, as(second))).code, 0);
    assert.equal((await s.post('/shop/order/count', {}, as(second))).code, 1001);
  });

  await t.test('a sessions file keeps the tokens for the next start, owner-only', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-sessions-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const file = path.join(dir, 'sessions.json');
    const before = await startStandin(['--sessions-file', file]);
    const { bizId } = (await before.post('/login/get_verify_code_with_phone', { mobile: '13800000007' })).data;
    const user = (await before.post('/login/login_with_verify_code', { mobile: '13800000007', bizId, code: '1234' })).data.userInfo;
    before.stop();
    assert.equal(fs.statSync(file).mode & 0o077, 0);
    const after = await startStandin(['--sessions-file', file]);
    t.after(() => after.stop());
    assert.equal((await after.post('/shop/order/count', {}, as(user))).code, 0);
    assert.match(after.output(), /session of user 1007 resumed from an earlier run/);
  });

  await t.test('a token that ended stays ended after a restart; a file of current tokens alone still reads', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-sessions-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const file = path.join(dir, 'sessions.json');
    const run = async () => {
      const server = await startStandin(['--sessions-file', file]);
      t.after(() => server.stop());
      return server;
    };
    const signInTo = async (server, mobile) => {
      const { bizId } = (await server.post('/login/get_verify_code_with_phone', { mobile })).data;
      return (await server.post('/login/login_with_verify_code', { mobile, bizId, code: '1234' })).data.userInfo;
    };
    const codes = (server, ...users) => Promise.all(users.map(async (u) => (await server.post('/shop/order/count', {}, as(u))).code));

    const first = await run();
    const replaced = await signInTo(first, '13800000007');
    const kept = await signInTo(first, '13800000007');
    const signedOut = await signInTo(first, '13800000001');
    await first.post('/user/logout', {}, as(signedOut));
    first.stop();
    assert.equal(fs.statSync(file).mode & 0o077, 0);

    // Ended before the restart, ended after it, and the one ended in the second run as well.
    const second = await run();
    assert.deepEqual(await codes(second, replaced, signedOut, kept), [1001, 1001, 0]);
    const latest = await signInTo(second, '13800000007');
    second.stop();
    const third = await run();
    assert.deepEqual(await codes(third, replaced, signedOut, kept, latest), [1001, 1001, 1001, 0]);
    third.stop();

    fs.writeFileSync(file, JSON.stringify({ 1007: latest.token }), { mode: 0o600 });
    const older = await run();
    assert.deepEqual(await codes(older, latest), [0]);
    assert.match(older.output(), /session of user 1007 resumed from an earlier run/);
  });

  await t.test('a token kept from an earlier run signs its user in again, unless it lapses', async () => {
    const fresh = await startStandin();
    t.after(() => fresh.stop());
    // Another user's id with the token, and a token that lapses: nobody.
    await fresh.post('/shop/order/count', {}, { uid: '1007', token: 'standin-token-1001' });
    assert.equal((await fresh.post('/shop/order/count', {}, { uid: '1005', token: 'standin-token-1005' })).code, 1001);
    assert.doesNotMatch(fresh.output(), /resumed/);
    assert.equal((await fresh.post('/shop/order/count', {}, { uid: '1001', token: 'standin-token-1001' })).code, 0);
    assert.match(fresh.output(), /session of user 1001 resumed from an earlier run/);
  });

  await t.test('other tokens do not lapse', async () => {
    const user = await signIn('13800000001');
    await s.post('/standin/expire_sessions');
    assert.equal((await s.post('/shop/order/count', {}, as(user))).code, 0);
  });

  await t.test('the update server: a newer build by default, the same version or a forced update on request', async () => {
    const check = async (user, form) => {
      const shell = `/update/v/com.station.master.dev/1.0.0.1/official/ios/${user}`;
      const settings = '/update/v/com.station.master-1.0.0.1-official-ios';
      const headers = user === 'null' ? {} : { uid: user };
      const path = form === 'shell' ? shell : settings;
      const { data } = await (await fetch(`${s.base}${path}`, { headers })).json();
      return [data.version, data.forceUpdate];
    };
    for (const form of ['shell', 'settings']) {
      assert.deepEqual(await check('1001', form), ['1.1.0.1', 1]);
      assert.deepEqual(await check('1006', form), ['1.0.0.1', 1]);
      // forceUpdate 0: the update cannot be skipped.
      assert.deepEqual(await check('1008', form), ['1.1.0.1', 0]);
    }
    assert.deepEqual(await check('null', 'shell'), ['1.1.0.1', 1]);
  });
});
