// The staff areas: role switch, butlers, communities, groups, shifts, person
// detail; and the review state of the login.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { startStandin } = require('./helper');

const day = (offset) => {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return [d.getFullYear(), d.getMonth() + 1, d.getDate()].map((n) => String(n).padStart(2, '0')).join('-');
};

test('staff', async (t) => {
  const s = await startStandin();
  t.after(() => s.stop());
  const names = async (key, status = 1) => (await s.post(`/shop/${key}`, { status })).data[key].map((p) => p.name);
  const reset = () => s.post('/standin/reset');

  await t.test('a role switch moves the person to the other list until reset', async () => {
    assert.equal((await s.post('/shop/user/switch_type', { userId: 201, userType: 3 })).code, 0);
    assert.ok(!(await names('loaders')).includes('周军'));
    assert.ok((await names('butlers')).includes('周军'));
    const butler = (await s.post('/shop/butlers', { status: 1 })).data.butlers.find((b) => b.id === 201);
    assert.equal(butler.maxOrderCount, 8);
    assert.equal((await s.post('/shop/user/switch_type', { userId: 999, userType: 1 })).code, 1);
    assert.equal((await s.post('/shop/user/switch_type', { userId: 101, userType: 4 })).code, 1);
    await reset();
    assert.ok((await names('loaders')).includes('周军'));
  });

  await t.test('a butler for an order', async () => {
    const { butlers } = (await s.post('/shop/order/assign_available_butlers')).data;
    assert.ok(new Set(butlers.map((b) => b.workingState)).size > 1);
    assert.equal((await s.post('/shop/order/assign_butler', { orderId: 1084, butlerId: 303 })).code, 0);
    const detail = (await s.post('/order/detail', { orderId: 1084 })).data;
    assert.equal(detail.butlerName, '高峰');
    assert.equal((await s.post('/shop/order/assign_butler', { orderId: 1084, butlerId: 101 })).code, 1);
  });

  await t.test('communities and groups', async () => {
    assert.equal((await s.post('/shop/communities', { userId: 301 })).data.communities.length, 12);
    assert.equal((await s.post('/user/communities', { userId: 301 })).data.communities.length, 3);
    assert.deepEqual((await s.post('/user/communities', { userId: 302 })).data.communities, []);
    assert.equal((await s.post('/user/detail', { userId: 301 })).data.communityCount, 3);

    const groups = async () => (await s.post('/shop/community_groups')).data.communityGroupList;
    const [east, west, third] = await groups();
    assert.deepEqual(east.butlers.map((b) => b.name), ['冯雪', '何平']);
    assert.deepEqual(west.butlers, []);
    assert.equal(third.communities, undefined);
    const candidates = (await s.post('/shop/community_available_butlers')).data.communityGroupButlers.map((b) => b.id);
    assert.ok(!candidates.includes(302) && candidates.includes(301));
    assert.equal((await s.post('/shop/update_community_group_butlers', { groupId: 2, butlerIds: '301,303' })).code, 0);
    assert.deepEqual((await groups())[1].butlers.map((b) => b.id), [301, 303]);
    assert.equal((await s.post('/shop/update_community_group_butlers', { groupId: 2, butlerIds: '' })).code, 0);
    assert.deepEqual((await groups())[1].butlers, []);
    assert.equal((await s.post('/shop/update_community_group_butlers', { groupId: 2, butlerIds: '101' })).code, 1);
  });

  await t.test('shifts of a day, and one person\'s attendance', async () => {
    const arranges = async (date) => (await s.get('/shop/arrange', { date })).data.arranges;
    const today = await arranges(day(0));
    assert.ok(today.some((a) => a.arrangeId && a.arrangedUsers === undefined), 'a shift without people');
    const rest = today.find((a) => a.arrangeId === undefined);
    assert.equal(rest.innerShopArrangeEnabled, true);
    assert.ok(rest.arrangedUsers.some((u) => u.onlineSecondsOfDay === 0));
    const old = await arranges(day(-40));
    assert.deepEqual(old.map((a) => [a.arrangeId, a.innerShopArrangeEnabled]), [[undefined, false]]);
    assert.equal((await s.get('/shop/arrange', { date: '2023-13-01' })).code, 1);

    const attendance = (await s.get('/task/arrange', { userId: 101, date: day(-1) })).data;
    assert.ok(attendance.onlineSecondsOfMonth > 30 * 3600);
    assert.deepEqual(attendance.arranges, ['早班 08:00-14:00']);
    assert.deepEqual(attendance.timeline.map((x) => x.status), [1, 0, 1, 0]);
    assert.deepEqual((await s.get('/task/arrange', { userId: 106, date: day(-1) })).data.timeline, []);
  });

  await t.test('person detail, mission plans and the panel\'s changes', async () => {
    await reset();
    const detail = (await s.post('/user/detail', { userId: 103 })).data;
    assert.ok(detail.waitingEndTime > detail.workingStateTime);
    assert.ok(detail.location && detail.innerShop.name);
    const plan = async (userId) => (await s.post('/shop/user/mission_plan', { userId })).data.missionPlanVOS;
    const rider = await plan(101);
    assert.equal(rider[0].missionPlanType, 'PICK');
    assert.equal(rider.filter((p) => p.missionPlanType === 'DELIVERY').length, 12);
    assert.deepEqual([...new Set(rider.map((p) => p.distance))].sort((a, b) => a - b), [0, 350, 999, 1500, 12340]);
    assert.ok([1, 2, 3, 4].every((k) => rider.some((p) => p.scheduleType === k)));
    assert.ok(rider.some((p) => p.scheduleType === undefined));
    assert.deepEqual(await plan(102), []);
    assert.equal((await plan(301)).map((p) => p.missionPlanType[0]).join(''), 'DDPDDPD');

    const t0 = (await reset()).data.t0;
    const riders = async () => (await s.post('/shop/riders', { status: 1 })).data.riders;
    assert.equal((await riders()).find((r) => r.id === 103).waitingEndTime, t0 + 90);
    await s.post('/shop/user/update_config', { userId: 101, maxOrderCount: 9, maxTransferCount: 4 });
    await s.post('/shop/user/update_config', { userId: 101, maxOrderCount: 9, isPartTime: true });
    await s.post('/shop/user/finish_dispatch', { userId: 103 });
    const [r101, r103] = [101, 103].map((id) => riders().then((list) => list.find((r) => r.id === id)));
    assert.deepEqual([(await r101).maxOrderCount, (await r101).maxTransferCount, (await r101).isPartTime], [9, 4, true]);
    assert.equal((await r103).waitingEndTime, 0);
    assert.equal((await s.post('/shop/user/update_config', { userId: 101, maxOrderCount: -1 })).code, 1);
    await s.post('/shop/user/offline', { userId: 104 });
    assert.ok((await names('riders', 0)).includes('刘洋'));
  });

  await t.test('the review state follows the signed-in account', async () => {
    const status = async (uid, token) => (await s.post('/login/get_review_status', {}, uid ? { uid, token } : {})).data;
    assert.deepEqual(await status(), { isInReview: false });
    assert.deepEqual(await status('1002', 'standin-token-1002'), { isInReview: true });
    assert.deepEqual(await status('1002', 'wrong'), { isInReview: false });
    assert.deepEqual(await status('1001', 'standin-token-1001'), { isInReview: false });
  });
});
