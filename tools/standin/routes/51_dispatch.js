// Dispatch and transfers. The candidates of an order are the online riders
// and vehicles of api.staff, plus one resting and one stateless rider (the
// page leaves both out); ableExternal ("蜂鸟") holds for orders of even id.
// An assignment moves the order to 待取货 of riders (type 0, status 1) or of
// vehicles (type 1, status 10); "/order/dispatch" to 待接单 (20).
'use strict';

const { int, now } = require('../lib/util');
const { findPerson, findVehicle, view } = require('../lib/staff');

module.exports = (api) => {
  const countFor = (key, name) => api.orders.filter((o) => o[key] === name).length;
  const withCounts = (record, key) => {
    const count = countFor(key, record.name);
    return { ...view(record), totalOrderCount: count, doingOrderCount: count };
  };

  api.post('/order/available_dispatch_capacity', (req) => {
    const order = api.liveOrder(req.body.orderId);
    if (!order) return api.fail(1, '订单不存在');
    const riders = api.staff.riders.filter((r) => r.online).map((r) => withCounts(r, 'riderName'));
    const [resting, stateless] = api.staff.riders.filter((r) => !r.online);
    if (resting) riders.push(withCounts(resting, 'riderName'));
    if (stateless) {
      const { workingState: _, ...rest } = withCounts(stateless, 'riderName');
      riders.push(rest);
    }
    const vehicles = api.staff.vehicles.filter((v) => v.online).map((v) => withCounts(v, 'vehicleName'));
    return api.ok({ ableExternal: order.id % 2 === 0, riders, vehicles });
  });

  function assign(req, reassigning) {
    const order = api.liveOrder(req.body.orderId);
    if (!order) return api.fail(1, '订单不存在');
    const type = int(req.body.type);
    if (type !== 0 && type !== 1) return api.fail(1, '派单类型错误');
    const reason = int(req.body.reassignmentType);
    if (reason === undefined || reason < 0 || reason > 7) return api.fail(1, '请选择改派原因');
    const target = type === 0 ? findPerson(api.staff, req.body.extraValue) : undefined;
    const vehicle = type === 1 ? findVehicle(api.staff, req.body.extraValue) : undefined;
    if (type === 0 && target?.key !== 'riders') return api.fail(1, '骑手不存在');
    if (type === 1 && !vehicle) return api.fail(1, '车辆不存在');
    api.toCounter(order, order.notAutoDispatchTo);
    const common = { scheduleType: reassigning ? 3 : 2, scheduleTime: now() };
    if (type === 0) {
      const { name, mobile } = target.record;
      Object.assign(order, common, { taskStatus: 1, riderName: name, riderMobile: mobile });
    } else {
      Object.assign(order, common, { taskStatus: 10, vehicleName: vehicle.name, isInner: true });
    }
    order.isAddressModifyAble = false;
    return api.ok({});
  }
  api.post('/order/assignment', (req) => assign(req, false));
  api.post('/order/reassignment', (req) => assign(req, true));

  api.post('/order/dispatch', (req) => {
    const order = api.liveOrder(req.body.orderId);
    if (!order) return api.fail(1, '订单不存在');
    if (int(req.body.type) !== 2) return api.fail(1, '派单类型错误');
    api.toCounter(order, order.notAutoDispatchTo);
    Object.assign(order, { taskStatus: 20, deliveryType: 2, isAddressModifyAble: false });
    return api.ok({});
  });

  api.get('/shop/transfer_task/assign_available_operators', () => api.ok({
    butlers: api.staff.butlers.map(({ id, name, workingState }) => ({ id, name, workingState })),
  }));
  api.get('/shop/transfer_task/assign_available_vehicles', () => api.ok({
    vehicles: api.staff.vehicles.map(view),
  }));

  // The move has been made: every order of "from" now rides on "to".
  api.post('/task/transfer_vehicle', (req) => {
    const from = findVehicle(api.staff, req.body.from);
    const to = findVehicle(api.staff, req.body.to);
    if (!from || !to || from === to) return api.fail(1, '请选择转移的目标车辆');
    for (const order of api.orders) if (order.vehicleName === from.name) order.vehicleName = to.name;
    api.transferTasks.delete(from.id);
    return api.ok({});
  });

  // A new operator or target vehicle for the pending task of "from".
  api.post('/shop/transfer_task/manual', (req) => {
    const fromId = int(req.body.from);
    const old = api.transferTasks.get(fromId);
    const nextId = Math.max(0, ...[...api.transferTasks.values()].map((t) => t.id)) + 1;
    const task = api.transferTask(fromId, req.body.to, req.body.operator, old ? old.id : nextId);
    if (!task || task.fromVehicleId === task.toVehicleId) return api.fail(1, '转移任务信息不完整');
    api.transferTasks.set(fromId, task);
    return api.ok({});
  });
};
