// A rider's or butler's detail: position, mission plan and the panel's
// changes, all on the person's record in api.staff (the lists show them).
// Plans (data/people.json): 101 a pick-up then twelve deliveries of every
// scheduleType with distances 0, 350, 999, 1500 and 12340 m; 102 an empty
// plan; 301 deliveries A, B, pick-up P1, C, D, pick-up P2, E; 302 a plan that
// starts with a pick-up. 103's dispatch wait ends 90 s after start-up.
'use strict';

const { int, bool, clone, now } = require('../lib/util');
const { findPerson, view } = require('../lib/staff');

const distances = [0, 350, 999, 1500, 12340];
const scheduleTypes = [1, 2, 3, 4, 5, undefined];

module.exports = (api) => {
  const { plans } = api.data('people');
  const { stations } = api.data('vehicle_detail');
  const shop = api.data('orders').station;

  const personOf = (req) => findPerson(api.staff, req.body.userId)?.record;
  const missing = () => api.fail(1, '人员不存在');
  const ordersOf = (person) => api.orders.filter((o) => o.riderName === person.name || o.butlerName === person.name);

  api.post('/user/detail', (req) => {
    const person = personOf(req);
    if (!person) return missing();
    const count = ordersOf(person).length;
    return api.ok({
      ...view(person),
      shopId: shop.stationId,
      shopName: shop.stationName,
      totalOrderCount: count,
      doingOrderCount: count,
      innerShop: { id: shop.stationId, name: shop.stationName, location: clone(shop.pickLocation) },
      stations: [{ id: shop.stationId, name: shop.stationName, location: clone(shop.pickLocation) }],
      communityCount: api.communityCount(person.id),
    });
  });

  // The person's own open orders come first among the deliveries.
  api.post('/shop/user/mission_plan', (req) => {
    const person = personOf(req);
    if (!person) return missing();
    const own = ordersOf(person);
    const pool = [...own, ...api.orders.filter((o) => !own.includes(o) && o.deliveryLocation)];
    // Without any open order there is nothing to deliver.
    const shape = [...(plans[person.id] ?? 'PDD')].filter((kind) => kind === 'P' || pool.length);
    const stationIds = Object.keys(stations);
    let deliveries = 0;
    let picks = 0;
    const missionPlanVOS = shape.map((kind, i) => {
      const common = { distance: distances[i % distances.length], isButlerAutoDispatch: i % 2 === 0 };
      if (kind === 'P') {
        const id = stationIds[picks++ % stationIds.length];
        const { name, latitude, longitude } = stations[id];
        return { ...common, lat: latitude, lon: longitude, title: name, address: name, stationId: Number(id), missionPlanType: 'PICK' };
      }
      const order = pool[deliveries % pool.length];
      const scheduleType = scheduleTypes[deliveries++ % scheduleTypes.length];
      return {
        ...common,
        lat: order.deliveryLocation.lat, lon: order.deliveryLocation.lng,
        title: `${order.title} ${order.receiverName}`, address: order.deliveryAddress,
        time: order.planFinishTime, orderId: order.id, missionPlanType: 'DELIVERY',
        ...(scheduleType === undefined ? {} : { scheduleType }),
      };
    });
    return api.ok({ missionPlanVOS });
  });

  api.post('/shop/user/finish_dispatch', (req) => {
    const person = personOf(req);
    if (!person) return missing();
    person.waitingEndTime = 0;
    return api.ok({});
  });

  api.post('/shop/user/offline', (req) => {
    const person = personOf(req);
    if (!person) return missing();
    Object.assign(person, { online: false, workingState: 0, workingStateTime: now() });
    return api.ok({});
  });

  // Stores what was sent: the limit always, the transfer limit and the
  // part-time flag when present.
  api.post('/shop/user/update_config', (req) => {
    const person = personOf(req);
    if (!person) return missing();
    const max = int(req.body.maxOrderCount);
    const transfers = req.body.maxTransferCount === undefined ? undefined : int(req.body.maxTransferCount);
    if (max === undefined || max < 0 || (transfers !== undefined && transfers < 0)) return api.fail(1, '数量不能小于0');
    person.maxOrderCount = max;
    if (transfers !== undefined) person.maxTransferCount = transfers;
    if (req.body.isPartTime !== undefined) person.isPartTime = bool(req.body.isPartTime);
    return api.ok({});
  });
};
