// Finished orders, search and delivery logs.
//
// "/shop/order/history/list" makes up as many finished orders as
// "/shop/order/history" counts for the period (today 180 completed, 9 late,
// 2 abnormal, 4 cancelled, 12 蜂鸟, 6 self-pickup; this month ×24, last month
// ×30, a range ×7), newest first, their finish times spread over the period
// or range. Each order is made once, when a page first lists it, with an id
// from 510001 on, and then stays findable by the detail, the log and the
// search. Finished orders have taskStatus 3, cancelled ones 4.
'use strict';

const { int, parseLocal, epoch, now } = require('../lib/util');
const { buildOrder, row, origins } = require('../lib/orders');
const { scene, nearestStreet } = require('../lib/neighbourhood');

const perDay = { 0: 180, 1: 9, 2: 2, 4: 4, 5: 12, 6: 6 };
const scale = { 1: 1, 2: 24, 3: 30, 4: 7 };
const firstId = 510001;

function windowOf(period, startTime, endTime, t0) {
  const d = new Date(t0 * 1000);
  if (period === 2) return [epoch(new Date(d.getFullYear(), d.getMonth(), 1)), t0];
  if (period === 3) return [epoch(new Date(d.getFullYear(), d.getMonth() - 1, 1)), epoch(new Date(d.getFullYear(), d.getMonth(), 1)) - 1];
  if (period === 4) {
    const from = parseLocal(startTime);
    const to = parseLocal(endTime);
    const end = to ? epoch(to) : t0;
    return [from ? epoch(from) : end - 7 * 86400, end];
  }
  return [epoch(new Date(d.getFullYear(), d.getMonth(), d.getDate())), t0];
}

// The fields of a finished order of history filter `status`, times relative
// to its finish.
function finishedRow(id, status, i) {
  const rider = 101 + (i % 5);
  const common = { id, status: 3, rider, origin: 1 + (i % 3), goods: i % 3 };
  const signed = { signedType: i % 4, signedImageList: i % 3 === 0 ? [2, 3] : [1] };
  const done = { orderFinishTime: 0, takeTime: -1200, scheduleTime: -1500 };
  switch (status) {
    case 1: return { ...common, set: { ...done, ...signed, planFinishTime: -600 } };
    case 2: return { ...common, set: { ...done, ...signed, abnormalCategory: 2, abnormalList: [{
      id: 90000 + id, orderId: id, abnormalCategory: 2, abnormalType: 4, abnormalReason: '收货地址无人，联系顾客后改约放置门卫室',
      userId: rider, updateTime: -300, images: [3],
    }] } };
    case 4: return { id, status: 4, origin: common.origin, goods: common.goods, set: { orderFinishTime: 0, isCanceled: true, remark: '顾客取消订单' } };
    case 5: return { ...common, rider: undefined, set: { ...done, ...signed, deliveryType: 2, riderName: '蜂鸟骑手 孙师傅', riderMobile: '13700000051' } };
    case 6: return { ...common, rider: undefined, set: { orderFinishTime: 0, deliveryType: 3, signedType: 0 } };
    default: return { ...common, set: { ...done, ...signed } };
  }
}

module.exports = (api) => {
  const data = api.data('orders');
  let made;
  let nextId;
  api.onReset(() => {
    made = new Map(); // "period|status|from|to" -> orders by position
    nextId = firstId;
  });

  function historyOrder(key, status, i, n, from, to) {
    const list = made.get(key) || [];
    made.set(key, list);
    if (!list[i]) {
      const finish = to - Math.floor(((i + 0.5) * (to - from + 1)) / n);
      const order = buildOrder(data, api.staff, finishedRow(nextId++, status, i), i, finish);
      if (order.deliveryType !== 3 && !order.isCanceled) {
        // Where the rider marked it delivered: on the street by the receiver's door.
        const { lat, lng } = order.deliveryLocation;
        const door = nearestStreet(scene(api.data), { lat: lat + 0.0002, lng: lng - 0.0002 });
        order.finishedLocation = { lat: Number(door.lat.toFixed(6)), lng: Number(door.lng.toFixed(6)) };
      }
      if (order.deliveryType === 3) order.finishedLocation = { ...order.pickLocation };
      list[i] = order;
      api.closedOrders.set(order.id, order);
    }
    return list[i];
  }

  api.post('/shop/order/history/list', (req) => {
    const period = int(req.body.period) || 1;
    const status = int(req.body.status) || 0;
    const pageNo = Math.max(0, int(req.body.pageNo) || 0);
    const pageSize = Math.max(1, int(req.body.pageSize) || 20);
    const [from, to] = windowOf(period, req.body.startTime, req.body.endTime, api.t0);
    const n = to < from ? 0 : (perDay[status] || 0) * (scale[period] || 1);
    const key = `${period}|${status}|${from}|${to}`;
    const orders = [];
    for (let i = pageNo * pageSize; i < Math.min(n, (pageNo + 1) * pageSize); i++) {
      orders.push(row(historyOrder(key, status, i, n, from, to)));
    }
    return api.ok({ orders });
  });

  // Live orders first, then finished ones already listed; at most 50.
  api.post('/task/search', (req) => {
    const s = String(req.body.s || '').trim();
    if (!s) return api.ok({ tasks: [] });
    const all = [...api.orders, ...api.closedOrders.values()];
    return api.ok({ tasks: all.filter((o) => o.serial.includes(s)).slice(0, 50).map(row) });
  });

  api.post('/order/logs', (req) => {
    const order = api.findOrder(req.body.orderId);
    return order ? api.ok({ orderLogs: logsOf(order, data.station.stationName) }) : api.fail(1, '订单不存在');
  });
};

// The steps an order went through, by its state.
const chains = {
  '-1': ['create', 'accept', 'prepare'],
  0: ['create', 'accept', 'pack', 'counter'],
  1: ['create', 'accept', 'pack', 'rider'],
  2: ['create', 'accept', 'pack', 'rider', 'take'],
  3: ['create', 'accept', 'pack', 'rider', 'take', 'deliver'],
  4: ['create', 'accept', 'cancel'],
  5: ['create', 'accept', 'pack', 'rider', 'take', 'abnormal'],
  6: ['create', 'accept', 'pack', 'location'],
  10: ['create', 'accept', 'pack', 'vehicle'],
  11: ['create', 'accept', 'pack', 'vehicle', 'loaderTake'],
  12: ['create', 'accept', 'vehicle', 'loaderTake', 'load'],
  13: ['create', 'accept', 'vehicle', 'load', 'depart'],
  14: ['create', 'accept', 'vehicle', 'load', 'depart', 'arrive'],
  15: ['create', 'accept', 'vehicle', 'load', 'depart', 'arrive', 'relay'],
  20: ['create', 'accept', 'pack', 'external'],
  21: ['create', 'accept', 'pack', 'external', 'externalAccept'],
  23: ['create', 'accept', 'pack', 'external', 'externalAccept', 'take'],
};

function logsOf(order, stationName) {
  const rider = order.riderName || '骑手';
  const steps = {
    create: ['创建订单', `顾客在${(origins[order.originType] || origins[1])[0]}下单`],
    accept: ['接单', `${stationName}已接单`],
    prepare: ['仓内准备', '仓内正在拣货'],
    pack: ['拣货完成', `商品已放入货位${order.cargoSpace || ''}`],
    counter: ['进入台面', '订单进入台面，等待派单'],
    rider: ['派单', `已派给骑手${rider}`],
    take: ['取货', `${rider}已取货，正在配送`],
    deliver: order.deliveryType === 3 ? ['自提完成', '顾客已到店自提'] : ['送达', `${rider}已送达`],
    cancel: ['取消', '顾客取消了订单'],
    abnormal: ['异常上报', order.abnormalReason || '配送异常'],
    location: ['定位异常', '收货地址定位与地址不符，待修正'],
    vehicle: ['分配车辆', `已分配给无人车${order.vehicleName || ''}`],
    loaderTake: ['装货员取货', `${order.loaderName || '装货员'}已取货`],
    load: ['装车', `已装入${order.vehicleName || ''} ${(order.cabinetIndex || 0) + 1}号货箱`],
    depart: ['车辆出发', `${order.vehicleName || '车辆'}已出发`],
    arrive: ['到站', `${order.vehicleName || '车辆'}已到达接力站`],
    relay: ['接力', `管家${order.butlerName || ''}已接力`],
    external: ['派给蜂鸟', '订单已派给蜂鸟配送'],
    externalAccept: ['蜂鸟接单', `${rider}已接单`],
  };
  // A fresh order has only its creation; a self-pickup no rider.
  let chain = chains[order.taskStatus] || chains[0];
  if (order.id === 1007) chain = ['create'];
  else if (order.deliveryType === 3 && order.taskStatus === 3) chain = ['create', 'accept', 'pack', 'deliver'];
  const start = order.userOrderTime;
  const end = order.orderFinishTime || Math.max(start + 60, now());
  return chain.map((key, k) => ({
    typeName: steps[key][0],
    message: steps[key][1],
    timestamp: chain.length === 1 ? start : start + Math.floor((k * (end - start)) / (chain.length - 1)),
    operatorName: key === 'create' ? order.receiverName : undefined,
    stationName,
  }));
}
