// The real-time order board. The live orders (data/orders.json, built by
// lib/orders.js) are held as api.orders and shared by every later order
// route; orders taken off the lists stay in api.closedOrders for the detail,
// the log and the search. On the vehicle tabs (10 to 14) the answer also
// carries a banner per vehicle, with the pending transfer tasks
// (api.transferTasks, by the vehicle the orders leave).
//
//   GET /standin/orders   id, serial, state and people of every order
'use strict';

const { int, rebase, now } = require('../lib/util');
const { buildOrders, row } = require('../lib/orders');
const { findVehicle, findPerson, byName } = require('../lib/staff');

const vehicleTabs = new Set([10, 11, 12, 13, 14]);
// Fields that belong to whoever handled the order in its state.
const handlers = [
  'riderName', 'riderMobile', 'loaderName', 'loaderMobile', 'butlerName', 'butlerMobile', 'vehicleName',
  'cabinetIndex', 'planArriveTime', 'vehicleArriveTime', 'takeTime', 'loadTime', 'relayTime',
];

module.exports = (api) => {
  const data = api.data('orders');
  let banners = {};

  const vin = (vehicle) => 86000000 + vehicle.id;
  api.transferTask = (fromId, toId, operatorId, id) => {
    const from = findVehicle(api.staff, fromId);
    const to = findVehicle(api.staff, toId);
    const operator = findPerson(api.staff, operatorId)?.record;
    if (!from || !to || !operator) return undefined;
    return {
      id,
      fromVehicleId: from.id, fromVehicleName: from.name, fromVehicleVin: vin(from),
      operationId: operator.id, operationName: operator.name,
      toVehicleId: to.id, toVehicleName: to.name, toVehicleVin: vin(to),
    };
  };

  api.onReset(() => {
    const { live, closed } = buildOrders(data, api.staff, api.t0);
    api.orders = live;
    api.closedOrders = closed;
    banners = rebase(data.banners, api.t0);
    const { id, fromVehicleId, toVehicleId, operationId } = data.transferTask;
    api.transferTasks = new Map([[fromVehicleId, api.transferTask(fromVehicleId, toVehicleId, operationId, id)]]);
  });

  api.liveOrder = (id) => api.orders.find((o) => String(o.id) === String(id));
  api.findOrder = (id) => api.liveOrder(id) || api.closedOrders.get(int(id));
  api.orderRow = row;

  // Back to 台面订单: nobody assigned, the vehicle's traces gone.
  api.toCounter = (order, notAutoDispatchTo = 0) => {
    for (const key of handlers) delete order[key];
    Object.assign(order, { taskStatus: 0, deliveryType: 0, notAutoDispatchTo, isAddressModifyAble: true });
  };
  // Off every list: kept for the detail, the log and the search.
  api.closeOrder = (order, changes) => {
    api.orders = api.orders.filter((o) => o !== order);
    Object.assign(order, changes, { orderFinishTime: now() });
    api.closedOrders.set(order.id, order);
  };

  function banner(vehicle, conf) {
    const extraData = {};
    // The vehicle's dispatch wait is the vehicle detail's (56_vehicle_detail.js).
    const waitingEndTime = api.vehicleWaitingEnd ? api.vehicleWaitingEnd(vehicle.id) : 0;
    if (waitingEndTime) extraData.waitingEndTime = waitingEndTime;
    const task = api.transferTasks.get(vehicle.id);
    if (task) extraData.transferTask = task;
    return {
      vehicleId: vehicle.id,
      vehicleName: vehicle.name,
      ...conf,
      ...(Object.keys(extraData).length ? { extraData } : {}),
    };
  }
  function bannersFor(status) {
    const conf = banners[status] || {};
    const ids = [...(conf.extra || [])];
    for (const order of api.orders) {
      const vehicle = order.taskStatus === status && byName(api.staff, 'vehicles', order.vehicleName);
      if (vehicle && !ids.includes(vehicle.id)) ids.push(vehicle.id);
    }
    return ids.map((id) => findVehicle(api.staff, id)).filter(Boolean)
      .map((v) => banner(v, conf[v.id] || conf.default));
  }

  api.post('/shop/order/list_info', (req) => {
    const status = int(req.body.status);
    const pageNo = Math.max(0, int(req.body.pageNo) || 0);
    const pageSize = Math.max(1, int(req.body.pageSize) || 10);
    const orders = api.orders.filter((o) => o.taskStatus === status).sort((a, b) => a.id - b.id);
    const answer = { orders: orders.slice(pageNo * pageSize, (pageNo + 1) * pageSize).map(row) };
    if (vehicleTabs.has(status)) answer.vehicles = bannersFor(status);
    return api.ok(answer);
  });

  api.post('/order/re_schedule', (req) => {
    const order = api.liveOrder(req.body.orderId);
    if (!order) return api.fail(1, '订单不存在');
    api.toCounter(order, int(req.body.notAutoDispatchTo) === 1 ? 1 : 0);
    return api.ok({});
  });

  const brief = (o) => ({
    id: o.id, serial: o.serial, taskStatus: o.taskStatus, title: o.title, vehicleName: o.vehicleName,
    riderName: o.riderName, butlerName: o.butlerName, loaderName: o.loaderName,
  });
  api.get('/standin/orders', () => api.ok({
    live: api.orders.map(brief),
    closed: [...api.closedOrders.values()].map(brief),
  }));
};
