// The order detail and its actions. "/order/detail" answers the order flat
// (row and detail fields, the extension under originTypeName) for live,
// closed and listed history orders; photos are the stand-in's /photos/N.svg.
//
// Orders worth opening: 1001 (pick-up exception with two photos, three goods
// lines), 1011 (配送异常, originType 4, a long reason, a photo listed twice),
// 1016 (位置异常, address correctable), 1081 / 1091 / 1101 (box orders),
// 1151 (cancelled).
'use strict';

const { clone, photo } = require('../lib/util');

module.exports = (api) => {
  api.detailOf = (order, req) => {
    const answer = clone(order);
    for (const report of answer.abnormalList || []) {
      report.imageList = (report.images || []).map((n) => photo(req, n));
      delete report.images;
    }
    answer.signedImageList = (answer.signedImageList || []).map((n) => (typeof n === 'number' ? photo(req, n) : n));
    return answer;
  };

  api.post('/order/detail', (req) => {
    const order = api.findOrder(req.body.orderId);
    return order ? api.ok(api.detailOf(order, req)) : api.fail(1, '订单不存在');
  });

  // Cancelling the hand-over to the outside network gives the order back to
  // the station: it leaves the 第三方 lists for 台面订单.
  api.post('/order/cancel_external', (req) => {
    const order = api.liveOrder(req.body.orderId);
    if (!order) return api.fail(1, '订单不存在');
    if (order.taskStatus !== 20 && order.taskStatus !== 21) return api.fail(1, '订单未分配给第三方');
    api.toCounter(order, order.notAutoDispatchTo);
    return api.ok({});
  });

  api.post('/order/abnormal_cancel', (req) => {
    const order = api.liveOrder(req.body.orderId);
    if (!order) return api.fail(1, '订单不存在或已完成');
    api.closeOrder(order, { taskStatus: 4, isCanceled: true });
    return api.ok({});
  });

  api.post('/order/self_taken', (req) => {
    const order = api.liveOrder(req.body.orderId);
    if (!order) return api.fail(1, '订单不存在或已完成');
    api.closeOrder(order, {
      taskStatus: 3, deliveryType: 3, signedType: 0, finishedLocation: clone(order.pickLocation),
    });
    return api.ok({});
  });
};
