// The vehicle areas: the station vehicle detail and the vehicle manager's
// vehicles, with the request counts.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { startStandin } = require('./helper');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('vehicles', async (t) => {
  const s = await startStandin(['--power-seconds', '1']);
  t.after(() => s.stop());
  const reset = () => s.post('/standin/reset');

  await t.test('vehicle detail: times, butlers, cabinets and plan', async () => {
    const { t0 } = (await reset()).data;
    assert.deepEqual((await s.get('/vehicle/vehicle_excepted_times', { vehicleId: 402 })).data, { departTime: t0 + 90, returningTime: 0 });
    const butlers = (await s.post('/shop/vehicle/butlers', { vehicleId: 401 })).data.butlers;
    assert.deepEqual(butlers.map((b) => Boolean(b.location)), [true, false]);
    const detail = (await s.post('/vehicle/detail', { vehicleId: 401 })).data;
    assert.deepEqual(detail.cabinets.map((c) => c.maxOrderCount), [1, 19]);
    assert.equal((await s.post('/vehicle/detail', { vehicleId: 402 })).data.waitingEndTime, t0 + 45);
    const plan = (await s.post('/shop/vehicle/travel_plan', { vehicleId: 401 })).data;
    assert.equal(plan.stations.length, 4);
    assert.equal(plan.currentStation, plan.stations[2].id);
    assert.equal(plan.points.length, 2);
    assert.deepEqual(plan.stations[2].orders.map((o) => o.id), [1101, 1102, 1103, 1104]);
    assert.equal((await s.post('/vehicle/detail', { vehicleId: 999 })).code, 1);
  });

  await t.test('vehicle detail: switches', async () => {
    await reset();
    const cabinetId = (await s.post('/vehicle/detail', { vehicleId: 401 })).data.cabinets[1].cabinetId;
    assert.equal((await s.post('/shop/vehicle/cabinet/update_config', { cabinetId, maxOrderCount: 20 })).code, 0);
    assert.equal((await s.post('/shop/vehicle/cabinet/update_config', { cabinetId, maxOrderCount: 21 })).code, 1);
    await s.post('/cabinet/open', { vehicleId: 401, cabinetIndex: 0 });
    await s.post('/shop/vehicle/finish_dispatch', { vehicleId: 402 });
    const [d401, d402] = await Promise.all([401, 402].map((vehicleId) => s.post('/vehicle/detail', { vehicleId })));
    assert.deepEqual(d401.data.cabinets.map((c) => [c.maxOrderCount, c.isLocked]), [[1, false], [20, true]]);
    assert.equal(d402.data.waitingEndTime, 0);

    assert.equal((await s.post('/vehicle/status_switch', { vehicleId: 402, startWork: false, dealOrders: true })).code, 0);
    const resting = (await s.post('/shop/vehicles', { status: 0 })).data.vehicles.map((v) => v.id);
    assert.ok(resting.includes(402));
    const pending = (await s.post('/shop/order/list_info', { status: 0, pageSize: 50 })).data.orders.map((o) => o.id);
    assert.ok(pending.includes(1061) && pending.includes(1081));
  });

  await t.test('vehicle manager: list, info, power switching and its counts', async () => {
    await reset();
    const vehicles = (await s.get('/veh_manager/get_vehicles')).data.vehicles;
    assert.equal(vehicles.length, 3);
    const info = async (vehicleId) => (await s.get('/veh_manager/get_vehicle_info', { vehicleId })).data;
    const plans = await Promise.all([501, 502, 503].map(info));
    assert.deepEqual(plans.map((p) => p.currentPlan?.travelStations.length ?? 0), [3, 1, 0]);
    assert.equal(plans[0].currentPlan.planStart, true);
    assert.ok(plans[1].currentPlan.estimateArriveTime && !plans[1].currentPlan.currentTarget);
    assert.equal(plans[2].vehicle.pwd, undefined);

    assert.equal((await s.post('/veh_manager/vehicle_open', { vehicleId: 502 })).code, 0);
    assert.equal((await info(502)).vehicle.openStatus, 11);
    assert.equal((await s.post('/veh_manager/vehicle_open', { vehicleId: 502 })).code, 1);
    await sleep(1100);
    assert.equal((await info(502)).vehicle.openStatus, 1);
    assert.equal((await s.post('/veh_manager/vehicle_close', { vehicleId: 502 })).code, 0);
    assert.equal((await info(502)).vehicle.openStatus, 12);

    const { data: counts } = await s.get('/standin/requests');
    assert.equal(counts['GET /veh_manager/get_vehicle_info'], 6);
    assert.equal(counts['POST /standin/reset'], undefined);
    await reset();
    assert.deepEqual((await s.get('/standin/requests')).data, {});
  });

  await t.test('vehicle manager: cabinet, remote check, plans and password', async () => {
    await reset();
    const info = async (vehicleId) => (await s.get('/veh_manager/get_vehicle_info', { vehicleId })).data;
    // Opening opens, however often it is asked.
    for (const vehicleId of [501, 501, 502]) {
      assert.equal((await s.post('/veh_manager/open_cabinet', { vehicleId })).code, 0);
      assert.equal((await info(vehicleId)).vehicle.cabinetLocked, false);
    }
    const check = (vehicleId, locationData = '39.909187,116.397451') => s.post('/veh_manager/check_operate_able', { vehicleId, locationData });
    assert.equal((await check(501)).code, 0);
    assert.deepEqual(await check(503), { code: 1, msg: '车辆未获得遥控授权', data: null });
    assert.equal((await check(501, '')).code, 1);

    const { currentPlan, allStations, innerShopStation } = await info(502);
    assert.equal((await s.post('/veh_manager/cancel_travel_plan', { vehicleId: 502, id: 1 })).code, 1);
    const travelStations = [
      { ...allStations[2], isFinish: false, cnt: 4 },
      { ...allStations[0], isFinish: false, cnt: null },
      { ...innerShopStation, isFinish: false, cnt: null },
    ];
    const saved = await s.postJson('/veh_manager/save_travel_plan', { vehicleId: 502, travelStations, id: currentPlan.id, autoStart: true });
    assert.equal(saved.code, 0);
    const plan = (await info(502)).currentPlan;
    assert.deepEqual([plan.id, plan.planStart, plan.currentTarget.id], [currentPlan.id, true, allStations[2].id]);
    assert.deepEqual(plan.travelStations.map((st) => st.cnt), [4, undefined, undefined]);
    assert.equal((await s.postJson('/veh_manager/save_travel_plan', { vehicleId: 502, travelStations: [{ id: null }] })).code, 1);
    assert.equal((await s.post('/veh_manager/cancel_travel_plan', { vehicleId: 502, id: plan.id })).code, 0);
    assert.equal((await info(502)).currentPlan, undefined);

    const lines = (await s.get('/veh_manager/get_recent_lines')).data.recentLines;
    assert.ok(lines.some((l) => l.stations.at(-1).id === innerShopStation.id));

    assert.equal((await s.post('/veh_manager/save_vehicle_pwd', { vehicleId: 503, pwd: '12a4' })).code, 1);
    assert.equal((await s.post('/veh_manager/save_vehicle_pwd', { vehicleId: 503, pwd: '135.7' })).code, 0);
    assert.equal((await info(503)).vehicle.pwd, '135.7');
    assert.doesNotMatch(s.output(), /135\.7/, 'the password never reaches the log');
  });
});
