// The station manager's vehicle detail (data/vehicle_detail.json): expected
// departure and return, attached butlers, cabinets, the travel plan, and the
// switches. ZB-02 (402) waits for dispatch until 45 s and leaves 90 s after
// start-up; ZB-01-A7 (401) has cabinets of capacity 1 and 19 and a plan of
// four stations with the third current; 303 among its butlers has no position.
'use strict';

const { int, bool, clone, now } = require('../lib/util');
const { findVehicle, findPerson, view } = require('../lib/staff');
const { scene, bend } = require('../lib/neighbourhood');

module.exports = (api) => {
  const data = api.data('vehicle_detail');
  let state; // vehicle id -> { waitingEndTime, departTime, returningTime, tripSeconds, cabinets }
  api.onReset(() => {
    const at = (offset) => (offset ? api.t0 + offset : 0);
    state = new Map(Object.entries(data.vehicles).map(([id, v]) => [Number(id), {
      waitingEndTime: at(v.waitingEndTime),
      departTime: at(v.departTime),
      returningTime: at(v.returningTime),
      tripSeconds: v.tripSeconds,
      cabinets: v.cabinets.map((c, i) => ({
        cabinetId: Number(id) * 10 + i + 1,
        cabinetIndex: i,
        commandKey: `cabinet-${id}-${i}`,
        deviceBind: `lock-${id}-${i}`,
        lockedFeedback: 'locked',
        unlockedFeedback: 'unlocked',
        ...clone(c),
      })),
    }]));
  });
  api.vehicleWaitingEnd = (id) => state.get(Number(id))?.waitingEndTime || 0;

  const vehicleOf = (req) => {
    const id = req.query.vehicleId ?? req.body.vehicleId;
    const vehicle = findVehicle(api.staff, id);
    return vehicle && state.has(vehicle.id) ? vehicle : undefined;
  };
  const missing = () => api.fail(1, '车辆不存在');

  api.get('/vehicle/vehicle_excepted_times', (req) => {
    const vehicle = vehicleOf(req);
    if (!vehicle) return missing();
    const s = state.get(vehicle.id);
    // Once the departure has passed the vehicle is on its way back.
    if (s.departTime && s.tripSeconds && now() >= s.departTime) {
      Object.assign(s, { returningTime: s.departTime + s.tripSeconds, departTime: 0 });
    }
    return api.ok({ departTime: s.departTime, returningTime: s.returningTime });
  });

  api.post('/shop/vehicle/butlers', (req) => {
    const vehicle = vehicleOf(req);
    if (!vehicle) return missing();
    const butlers = data.vehicles[vehicle.id].butlers.map((id) => findPerson(api.staff, id)?.record).filter(Boolean);
    return api.ok({ butlers: butlers.map(view) });
  });

  api.post('/vehicle/detail', (req) => {
    const vehicle = vehicleOf(req);
    if (!vehicle) return missing();
    const extra = data.vehicles[vehicle.id];
    const s = state.get(vehicle.id);
    const count = api.orders.filter((o) => o.vehicleName === vehicle.name).length;
    return api.ok({
      ...view(vehicle),
      totalOrderCount: count,
      doingOrderCount: count,
      location: clone(extra.location),
      heading: extra.heading,
      openStatus: vehicle.online ? 1 : 0,
      ...(extra.pwd ? { pwd: extra.pwd } : {}),
      waitingEndTime: s.waitingEndTime,
      dispatchStateName: vehicle.online ? extra.dispatchStateName : '离线',
      cabinets: clone(s.cabinets),
    });
  });

  api.post('/shop/vehicle/travel_plan', (req) => {
    const vehicle = vehicleOf(req);
    if (!vehicle) return missing();
    const { plan } = data.vehicles[vehicle.id];
    const place = (id) => data.stations[id];
    const orderOf = (id) => {
      const order = api.findOrder(id);
      if (!order) return undefined;
      const { lat, lng } = order.deliveryLocation;
      return { id: order.id, title: order.title, deliveryStatus: order.taskStatus, latitude: lat, longitude: lng };
    };
    const stations = plan.stations.map(([id, ...orders]) => ({
      id, ...place(id), orders: orders.map(orderOf).filter(Boolean),
    }));
    // Each route runs through its stations, bending once between two, along the streets.
    const at = (id) => ({ lat: place(id).latitude, lng: place(id).longitude });
    const points = plan.routes.map((ids) => ids.flatMap((id, i) => (i === 0 ? [at(id)] : [bend(scene(api.data), at(ids[i - 1]), at(id)), at(id)])));
    return api.ok({
      id: plan.id,
      vehicleId: vehicle.id,
      currentStation: plan.current,
      stations,
      orders: stations.flatMap((st) => st.orders),
      points,
    });
  });

  // Online or offline; "dealOrders" sends the vehicle's open orders back to
  // 台面订单.
  api.post('/vehicle/status_switch', (req) => {
    const vehicle = vehicleOf(req);
    if (!vehicle) return missing();
    const startWork = bool(req.body.startWork);
    Object.assign(vehicle, { online: startWork, workingState: startWork ? 1 : 0, workingStateTime: now() });
    if (!startWork && bool(req.body.dealOrders)) {
      for (const order of api.orders) if (order.vehicleName === vehicle.name) api.toCounter(order, order.notAutoDispatchTo);
    }
    return api.ok({});
  });

  api.post('/shop/vehicle/finish_dispatch', (req) => {
    const vehicle = vehicleOf(req);
    if (!vehicle) return missing();
    state.get(vehicle.id).waitingEndTime = 0;
    return api.ok({});
  });

  api.post('/cabinet/open', (req) => {
    const vehicle = vehicleOf(req);
    const cabinet = vehicle && state.get(vehicle.id).cabinets.find((c) => c.cabinetIndex === int(req.body.cabinetIndex));
    if (!cabinet) return api.fail(1, '货箱不存在');
    cabinet.isLocked = false;
    return api.ok({});
  });

  api.post('/shop/vehicle/cabinet/update_config', (req) => {
    const cabinet = [...state.values()].flatMap((s) => s.cabinets).find((c) => c.cabinetId === int(req.body.cabinetId));
    if (!cabinet) return api.fail(1, '货箱不存在');
    const max = int(req.body.maxOrderCount);
    if (max === undefined || max < 1 || max > 20) return api.fail(1, '货箱容量须在1到20之间');
    cabinet.maxOrderCount = max;
    return api.ok({});
  });
};
