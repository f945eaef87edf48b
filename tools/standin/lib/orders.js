// Builds the live orders of data/orders.json: each row filled in with a
// receiver, goods, people and the times of its state, as the server's flat
// order (the board's row fields and the detail's fields in one object).
'use strict';

const { rebase, clone, dayText, pad } = require('./util');
const { findPerson, findVehicle } = require('./staff');

// Order sources by originType; the two outside platforms are made-up names.
const origins = { 1: ['星橙外卖', 'xingcheng'], 2: ['青柚到家', 'qingyou'], 3: ['小程序', 'mini'], 1010: ['集单箱', 'box'] };
// States that went through a step, for the step's time.
const taken = new Set([2, 5, 12, 13, 14, 15, 23]);
const loaded = new Set([12, 13, 14, 15]);
const scheduled = new Set([1, 2, 5, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23]);

// The order number: "DD", the day, and the id in six digits (the code page
// types those six).
const serialOf = (id, t0) => `DD${dayText(new Date(t0 * 1000), '')}${pad(id, 6)}`;

function taskTypeOf(status) {
  if (status === 10 || status === 11) return 2;
  if (status === 15) return 3;
  return 1;
}

function assign(order, staff, row) {
  const person = (id) => (id === undefined ? undefined : findPerson(staff, id)?.record);
  const rider = person(row.rider);
  if (rider) Object.assign(order, { riderName: rider.name, riderMobile: rider.mobile });
  const loader = person(row.loader);
  if (loader) Object.assign(order, { loaderName: loader.name, loaderMobile: loader.mobile });
  const butler = person(row.butler);
  if (butler) Object.assign(order, { butlerName: butler.name, butlerMobile: butler.mobile });
  const vehicle = row.vehicle === undefined ? undefined : findVehicle(staff, row.vehicle);
  if (vehicle) Object.assign(order, { vehicleName: vehicle.name, isInner: true });
}

function buildOrder(data, staff, row, index, t0) {
  const { id, status } = row;
  const receiver = data.receivers[index % data.receivers.length];
  const goods = data.goods[row.goods || 0];
  const origin = row.origin || 1;
  const [originName, originKey] = origins[origin];
  const age = 1500 + (index % 9) * 240; // seconds since the customer ordered
  const order = {
    id,
    serial: serialOf(id, t0),
    title: `${originName}#${id % 100000}`,
    ...clone(data.station),
    ...clone(receiver),
    contactMobile: receiver.receiverMobile,
    taskType: taskTypeOf(status),
    taskStatus: status,
    planFinishTime: 1800 + (index % 7) * 300,
    userOrderTime: -age,
    remark: data.remarks[index % data.remarks.length],
    pickCode: String(4000 + ((id * 37) % 6000)),
    cargoSpace: `${'ABC'[index % 3]}-${pad((id % 40) + 1)}`,
    cargoNum: goods.reduce((n, g) => n + (g.cargoNum || 1), 0),
    cargoWeight: Math.round(goods.reduce((w, g) => w + (g.cargoWeight || 0), 0) * 10) / 10,
    isInner: index % 3 === 0,
    deliveryType: 0,
    scheduleType: 1 + (index % 4),
    notAutoDispatchTo: id === 1006 ? 1 : 0,
    preDispatchType: id === 1004 ? 1 : 0,
    isPackaged: loaded.has(status),
    distance: 600 + ((id * 53) % 2400),
    originType: origin,
    originTypeName: originKey,
    cargoList: clone(goods),
    abnormalList: [],
    signedImageList: [],
    isAddressModifyAble: status === 0 || status === 6,
    orderLocation: { ...data.station.pickLocation },
  };
  if (scheduled.has(status)) order.scheduleTime = -age + 300;
  if (taken.has(status)) order.takeTime = -age + 600;
  if (loaded.has(status)) order.loadTime = -age + 700;
  if (status === 15) order.relayTime = -240;
  assign(order, staff, row);
  if (order.riderName && taken.has(status)) {
    // The order is where its rider is (halfway to the door when nobody knows where that is).
    const at = findPerson(staff, row.rider)?.record.location;
    const { lat, lng } = receiver.deliveryLocation;
    order.orderLocation = at ? clone(at) : { lat: (lat + data.station.pickLocation.lat) / 2, lng: (lng + data.station.pickLocation.lng) / 2 };
  }
  const set = clone(row.set || {});
  if (set.extension) set.extension = { [originKey]: set.extension };
  Object.assign(order, set);
  return rebase(order, t0);
}

// { live, closed }: the board's orders in id order and the orders already off
// every list, both built afresh.
function buildOrders(data, staff, t0) {
  const live = data.orders.map((row, i) => buildOrder(data, staff, row, i, t0));
  const closed = data.closed.map((row, i) => buildOrder(data, staff, row, i + live.length, t0));
  return { live, closed: new Map(closed.map((o) => [o.id, o])) };
}

// The keys that only the order detail reads; lists send the rest.
const detailOnly = [
  'cargoList', 'abnormalList', 'signedType', 'signedImageList', 'isAddressModifyAble', 'stationName',
  'orderLocation', 'finishedLocation', 'takeTime', 'loadTime', 'relayTime', 'scheduleTime', 'contactMobile',
  'abnormalReason', 'isCanceled',
];
function row(order) {
  const out = { ...order };
  for (const key of detailOnly) delete out[key];
  return out;
}

module.exports = { buildOrders, buildOrder, row, serialOf, origins };
