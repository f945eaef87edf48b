// The delivery point correction: "locationData" is "lat,lng"; the point is
// kept on the order, so the detail and its map show it afterwards.
'use strict';

const { latLng } = require('../lib/util');

module.exports = (api) => {
  api.post('/order/update_location', (req) => {
    const order = api.liveOrder(req.body.orderId);
    if (!order) return api.fail(1, '订单不存在');
    const point = latLng(req.body.locationData);
    if (!point) return api.fail(1, '定位数据格式错误');
    order.deliveryLocation = point;
    return api.ok({});
  });
};
