// The order areas: board, dispatch, detail, history, pickup, location.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { startStandin } = require('./helper');
const counts = require('../data/order_count.json');

const keyOf = {
  '-1': 'preparing', 0: 'pending', 5: 'abnormal', 6: 'abnormalAddress', 10: 'loader_taking', 11: 'loading',
  12: 'loaded', 13: 'arriving', 14: 'arrived', 15: 'relaying', 1: 'taking', 2: 'delivering',
  20: 'externalCreated', 21: 'externalAccepted', 22: 'externalArrived', 23: 'externalDelivering',
};

test('orders', async (t) => {
  const s = await startStandin();
  t.after(() => s.stop());
  const list = async (status, pageNo = 0) => (await s.post('/shop/order/list_info', { pageNo, pageSize: 10, status })).data;
  const ids = async (status) => {
    const all = [];
    for (let page = 0; ; page++) {
      const { orders } = await list(status, page);
      if (!orders.length) return all;
      all.push(...orders.map((o) => o.id));
    }
  };
  const reset = () => s.post('/standin/reset');

  await t.test('every state holds as many orders as the live counters say, page by page', async () => {
    for (const [status, key] of Object.entries(keyOf)) assert.equal((await ids(status)).length, counts[key], key);
    assert.equal((await list(2, 0)).orders.length, 10);
    assert.deepEqual((await list(2, 1)).orders.map((o) => o.id), [1051, 1052]);
    assert.equal((await list(2, 0)).vehicles, undefined);
    // 已到店 has its order; outside platforms carry made-up names.
    assert.deepEqual((await list(22)).orders.map((o) => [o.id, o.title]), [[1135, '青柚到家#1135']]);
    assert.equal((await list(0)).orders[0].title, '星橙外卖#1001');
  });

  await t.test('vehicle tabs carry banners; the arrived one and the transfer task', async () => {
    const { vehicles, orders } = await list(14);
    assert.deepEqual(vehicles.map((v) => [v.vehicleId, Boolean(v.arrivedShop)]), [[403, false], [401, true]]);
    assert.equal(vehicles[1].extraData.transferTask.toVehicleName, 'ZB-03');
    const box = orders.find((o) => o.originType === 1010);
    assert.equal(box.extension.box.openCabinetCode, '7741');
    const t0 = (await reset()).data.t0;
    const { orders: again } = await list(14);
    assert.equal(again.find((o) => o.id === 1101).vehicleArriveTime, t0 - 90);
    // The wait of ZB-02 reaches the board's banner.
    assert.equal((await list(10)).vehicles[0].extraData.waitingEndTime, t0 + 45);
  });

  await t.test('re_schedule, assignment, dispatch and reset move orders between the lists', async () => {
    await reset();
    assert.equal((await s.post('/order/re_schedule', { orderId: 1041, notAutoDispatchTo: 1 })).code, 0);
    assert.ok((await ids(0)).includes(1041));
    assert.ok(!(await ids(2)).includes(1041));

    const capacity = (await s.post('/order/available_dispatch_capacity', { orderId: 1002 })).data;
    assert.equal(capacity.ableExternal, true);
    assert.ok(capacity.riders.some((r) => r.workingState === 0));
    assert.ok(capacity.riders.some((r) => r.workingState === undefined));
    assert.ok(capacity.riders.some((r) => r.bindCommunities === undefined));
    assert.equal((await s.post('/order/available_dispatch_capacity', { orderId: 1001 })).data.ableExternal, false);

    const assign = { orderId: 1001, type: 0, extraValue: 102, reassignmentType: 1, reason: '' };
    assert.equal((await s.post('/order/assignment', assign)).code, 0);
    const taken = (await list(1)).orders.find((o) => o.id === 1001);
    assert.equal(taken.riderName, '李强');
    assert.equal((await s.post('/order/reassignment', { ...assign, type: 1, extraValue: 401 })).code, 0);
    const byVehicle = await list(10);
    assert.equal(byVehicle.orders.find((o) => o.id === 1001).vehicleName, 'ZB-01-A7');
    assert.ok(byVehicle.vehicles.some((v) => v.vehicleId === 401), 'a banner for the new vehicle');
    assert.equal((await s.post('/order/assignment', { ...assign, extraValue: 201 })).code, 1, 'a loader is no rider');
    assert.equal((await s.post('/order/dispatch', { orderId: 1002, type: 2, extraValue: 0 })).code, 0);
    assert.ok((await ids(20)).includes(1002));

    await reset();
    assert.equal((await ids(0)).length, counts.pending);
    assert.ok((await ids(2)).includes(1041));
  });

  await t.test('transfers: the task is rewritten, a move takes every order along', async () => {
    await reset();
    const operators = (await s.get('/shop/transfer_task/assign_available_operators')).data.butlers;
    assert.ok(operators.length > 0 && operators.every((o) => o.name));
    assert.equal((await s.get('/shop/transfer_task/assign_available_vehicles')).data.vehicles.length, 4);
    assert.equal((await s.post('/shop/transfer_task/manual', { from: 401, to: 402, operator: 301 })).code, 0);
    const task = (await list(13)).vehicles.find((v) => v.vehicleId === 401).extraData.transferTask;
    assert.deepEqual([task.id, task.toVehicleName, task.operationName], [1, 'ZB-02', '冯雪']);
    assert.equal((await s.post('/task/transfer_vehicle', { from: 403, to: 402 })).code, 0);
    assert.equal((await list(13)).orders.find((o) => o.id === 1092).vehicleName, 'ZB-02');
    assert.equal((await s.post('/task/transfer_vehicle', { from: 403, to: 403 })).code, 1);
  });

  await t.test('detail: flat answer, photos on this server, actions take the order off the lists', async () => {
    await reset();
    const detail = (await s.post('/order/detail', { orderId: 1011 })).data;
    assert.equal(detail.originType, 4);
    assert.deepEqual(detail.abnormalList[0].imageList, [1, 3, 1].map((n) => `${s.base}/photos/${n}.svg`));
    assert.ok(detail.abnormalList[0].abnormalReason.length > 10);
    assert.equal((await s.post('/order/detail', { orderId: 4242 })).code, 1);
    assert.equal((await s.post('/order/self_taken', { orderId: 1001 })).code, 0);
    assert.ok(!(await ids(0)).includes(1001));
    const done = (await s.post('/order/detail', { orderId: 1001 })).data;
    assert.deepEqual([done.deliveryType, typeof done.orderFinishTime], [3, 'number']);
    assert.equal((await s.post('/order/self_taken', { orderId: 1001 })).code, 1);
    assert.equal((await s.post('/order/abnormal_cancel', { orderId: 1011 })).code, 0);
    assert.equal((await s.post('/order/detail', { orderId: 1011 })).data.isCanceled, true);
    assert.equal((await s.post('/order/cancel_external', { orderId: 1002 })).code, 1, 'not with the outside network');
    assert.equal((await s.post('/order/cancel_external', { orderId: 1131 })).code, 0);
    assert.ok(!(await ids(21)).includes(1131));
    assert.equal((await s.post('/order/detail', { orderId: 1151 })).data.isCanceled, true);
  });

  await t.test('history: the dashboard counts, inside the period, then found by search and logs', async () => {
    await reset();
    const dashboard = (await s.post('/shop/order/history', { period: 1 })).data;
    const history = async (form) => (await s.post('/shop/order/history/list', { pageSize: 20, ...form })).data.orders;
    let total = 0;
    for (let page = 0; ; page++) {
      const orders = await history({ period: 1, status: 0, pageNo: page });
      if (!orders.length) break;
      total += orders.length;
    }
    assert.equal(total, dashboard.deliveredCount);
    assert.equal((await history({ period: 1, status: 1, pageNo: 0 })).length, dashboard.overtimeCount);
    assert.equal((await history({ status: 4, pageNo: 0 })).length, dashboard.canceledCount, 'no period: today');

    const range = await history({ period: 4, status: 0, pageNo: 3, startTime: '2023-05-01 00:00:00', endTime: '2023-05-31 23:59:59' });
    const from = new Date(2023, 4, 1).getTime() / 1000;
    const to = new Date(2023, 4, 31, 23, 59, 59).getTime() / 1000;
    assert.equal(range.length, 20);
    assert.ok(range.every((o) => o.orderFinishTime >= from && o.orderFinishTime <= to));
    assert.ok(range[0].serial.startsWith('DD202305'));

    const [first] = await history({ period: 1, status: 0, pageNo: 0 });
    const found = (await s.post('/task/search', { s: first.serial.slice(-8) })).data.tasks;
    assert.deepEqual(found.map((o) => o.id), [first.id]);
    assert.equal((await s.post('/order/detail', { orderId: first.id })).data.signedImageList.length > 0, true);
    assert.ok((await s.post('/task/search', { s: 'DD' })).data.tasks.length <= 50);
    assert.deepEqual((await s.post('/task/search', { s: '' })).data.tasks, []);

    for (const id of [1021, 1041, 1111, 1143, first.id]) {
      const logs = (await s.post('/order/logs', { orderId: id })).data.orderLogs;
      assert.ok(logs.length >= 3 && logs.length <= 8, `${id}: ${logs.length}`);
      assert.ok(logs.every((l) => l.typeName && l.message && l.timestamp));
    }
    assert.equal((await s.post('/order/logs', { orderId: 1007 })).data.orderLogs.length, 1);
  });

  await t.test('pickup by serial or six digits moves the order on; packaging gives its title', async () => {
    await reset();
    assert.equal((await s.get('/shop/get_info', { innerShopId: 11 })).data.isPackagedEnable, true);
    assert.equal((await s.get('/shop/get_info', { innerShopId: 12 })).data.isPackagedEnable, false);
    const [order] = (await list(1)).orders;
    assert.equal((await s.post('/shop/manager/take_order', { serial: order.serial, isScan: true })).code, 0);
    assert.ok((await ids(2)).includes(order.id));
    assert.equal((await s.post('/shop/manager/take_order', { serial: order.serial, isScan: true })).code, 1);
    assert.equal((await s.post('/shop/manager/take_order', { serial: '001061', isScan: false })).code, 0);
    assert.ok((await ids(11)).includes(1061));
    assert.deepEqual(await s.post('/shop/manager/take_order', { serial: '999999', isScan: false }),
      { code: 1, msg: '订单不存在', data: null });
    assert.equal((await s.post('/task/package_order', { serial: order.serial })).data.title, order.title);
  });

  await t.test('a corrected delivery point is kept on the order', async () => {
    await reset();
    assert.equal((await s.post('/order/update_location', { orderId: 1016, locationData: '39.9,116.4' })).code, 0);
    assert.deepEqual((await s.post('/order/detail', { orderId: 1016 })).data.deliveryLocation, { lat: 39.9, lng: 116.4 });
    assert.equal((await s.post('/order/update_location', { orderId: 1016, locationData: '39.9' })).code, 1);
    assert.equal((await s.post('/order/update_location', { orderId: 7, locationData: '39.9,116.4' })).code, 1);
    assert.match(s.output(), /POST \/order\/update_location \{"orderId":"1016","locationData":"39.9,116.4"\}/);
  });
});
