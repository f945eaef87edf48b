// Pickup and packaging by barcode or code. Packaging is on for shop 11 only.
// A pickup names the order by its whole serial (isScan true) or by the
// serial's last six digits (isScan false) and moves it on: 待取货 of riders
// (1) to 配送中 (2), 待取货 of vehicles (10) to 待装车 (11). Packaging marks any
// live order packed and answers its title.
'use strict';

const { bool, int, now } = require('../lib/util');

const next = { 1: 2, 10: 11 };

module.exports = (api) => {
  const bySerial = (serial, whole) => {
    const text = String(serial || '');
    if (!text) return undefined;
    return api.orders.find((o) => (whole ? o.serial === text : text.length === 6 && o.serial.endsWith(text)));
  };

  api.get('/shop/get_info', (req) => {
    const shop = api.data('shops').innerShops.find((s) => String(s.id) === String(req.query.innerShopId));
    if (!shop) return api.fail(1, '门店不存在');
    return api.ok({ id: shop.id, name: shop.name, isPackagedEnable: int(shop.id) === 11 });
  });

  api.post('/shop/manager/take_order', (req) => {
    const order = bySerial(req.body.serial, bool(req.body.isScan));
    if (!order) return api.fail(1, '订单不存在');
    if (!next[order.taskStatus]) return api.fail(1, '订单当前状态不能取货');
    order.taskStatus = next[order.taskStatus];
    if (order.taskStatus === 2) order.takeTime = now();
    return api.ok({});
  });

  api.post('/task/package_order', (req) => {
    const order = bySerial(req.body.serial, true) || bySerial(req.body.serial, false);
    if (!order) return api.fail(1, '订单不存在');
    order.isPackaged = true;
    return api.ok({ title: order.title });
  });
};
