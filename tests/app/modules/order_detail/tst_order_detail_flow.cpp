#include "app/data/models/task_model.h"
#include "platform/map/map_view.h"
#include "app/modules/delivery_detail/controllers/delivery_detail_controller.h"
#include "app/utils/order_detail_opener.h"
#include "support/board_flow.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

// The order detail in the whole app against the stand-in, opened from its card
// on the board: it loads, shows a photo in the viewer through the image cache,
// its delivery log and its location map, and completes a self pick-up.
namespace {

// The board's 台面订单 tab, then the card of the stand-in's sample order 1001
// (its pick-up exception has two photos).
bool openSample(Flow &flow)
{
    return BoardFlow::open(flow, u"cell-待处理订单-台面订单"_s) && BoardFlow::tapOrder(flow, 1001) &&
           QTest::qWaitFor([&flow] {
               return flow.app->navigator.topPage() == viewOf(Page::OrderDetail) && flow.restingTop();
           });
}

} // namespace

class TstOrderDetailFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void photoThenSelfPickUp();
    void deliveryLogAndLocationMap();
};

void TstOrderDetailFlow::photoThenSelfPickUp()
{
    Flow flow;
    QVERIFY(flow.startSignedIn(u"13800000001"_s));

    // The board's pending tab offers the self pick-up.
    const PageResults detail(flow.app->navigator, Page::OrderDetail);
    QVERIFY(openSample(flow));
    QCOMPARE(flow.app->navigator.top()->arguments.value(u"showRepair"_s), QVariant(true));

    // The detail loads: the order number and its pick-up exception's photos.
    QTRY_VERIFY(flow.restingTop());
    QTRY_VERIFY(!flow.textOf(u"rowValue"_s).isEmpty());
    QQuickItem *photo = nullptr;
    QTRY_VERIFY((photo = flow.find(u"photo1"_s)) != nullptr);
    const QJsonObject requests = flow.standin.get(u"/standin/requests"_s).toObject();
    QCOMPARE(requests.value(u"POST /order/detail"_s).toInt(), 1);

    QVERIFY(flow.reveal(photo));
    flow.tapItem(photo);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SlidePhoto));
    const QStringList images = flow.app->navigator.top()->arguments.value(u"images"_s).toStringList();
    QCOMPARE(images.size(), 2);
    QCOMPARE(flow.app->navigator.top()->arguments.value(u"index"_s).toInt(), 1);
    // The grid and the viewer fetched it through the app's image cache.
    QTRY_VERIFY(flow.app->imageCache.contains(QUrl(images.at(1))));
    QVERIFY(flow.tap(u"closeButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));

    QTRY_VERIFY(flow.restingTop() && flow.find(u"action-SelfPickFinish"_s));
    QVERIFY(flow.tap(u"action-SelfPickFinish"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(flow.textOf(u"confirmDialogText"_s), u"确认商品已经被用户自提?"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_VERIFY(flow.toasts.contains(u"操作完成"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders}));
    QCOMPARE(detail.results, QVariantList{true});
    // Closing the detail loads nothing again: its one request is the opening's.
    QCOMPARE(flow.network.startedPaths().count(QString::fromLatin1(OrderDetailOpener::path)), 1);
    const QJsonObject after = flow.standin.get(u"/standin/requests"_s).toObject();
    QCOMPARE(after.value(u"POST /order/self_taken"_s).toInt(), 1);
    QCOMPARE(after.value(u"POST /order/detail"_s).toInt(), 1);
    QVERIFY(flow.finish());
}

void TstOrderDetailFlow::deliveryLogAndLocationMap()
{
    Flow flow;
    QVERIFY(flow.startSignedIn(u"13800000001"_s));
    QVERIFY(openSample(flow));
    const QJsonObject order =
        flow.standin.post(QString::fromLatin1(OrderDetailOpener::path), R"({"orderId":1001})").toObject();

    // The delivery block's "更多": the order's steps as the stand-in logged them, in order.
    QTRY_VERIFY(flow.restingTop() && flow.find(u"moreLink"_s));
    QVERIFY(flow.tap(u"moreLink"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::DeliveryDetail));
    QStringList logged;
    for (const QJsonValue &log : flow.standin
                                     .post(QString::fromLatin1(DeliveryDetailController::logsPath),
                                           R"({"orderId":1001})")[u"orderLogs"_s]
                                     .toArray())
        logged << log[u"typeName"_s].toString();
    QVERIFY(logged.size() >= 2);
    const auto shownSteps = [&flow] {
        QStringList titles;
        for (int i = 0; QQuickItem *row = flow.find(u"logRow%1"_s.arg(i), flow.restingTop()); ++i)
            titles << row->property("title").toString();
        return titles;
    };
    QTRY_COMPARE(shownSteps(), logged);
    QVERIFY(flow.tap(u"topBarLeading"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));

    // "查看订单位置": the map with the order's point and its delivery point, the camera on the latter.
    QVERIFY(flow.tap(u"locationLink"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderLocationMap));
    QQuickItem *page = nullptr;
    QTRY_VERIFY((page = flow.restingTop()));
    auto *map = qobject_cast<MapView *>(flow.find(u"map"_s, page));
    QVERIFY(map);
    QTRY_VERIFY_WITH_TIMEOUT(!flow.find(u"mapMask"_s, page)->isVisible(), 3000);
    const auto at = [&order](const char *key) {
        const QJsonObject point = order.value(QLatin1StringView(key)).toObject();
        return LatLng{point.value(u"lat"_s).toDouble(), point.value(u"lng"_s).toDouble()};
    };
    QTRY_COMPARE(map->controller()->markers().size(), 2);
    QCOMPARE(map->controller()->markers().at(0).id, u"location"_s);
    QCOMPARE(map->controller()->markers().at(0).position, at("orderLocation"));
    QCOMPARE(map->controller()->markers().at(1).id, u"final"_s);
    QCOMPARE(map->controller()->markers().at(1).position, at("deliveryLocation"));
    QTRY_VERIFY(!map->controller()->isAnimating());
    QCOMPARE(map->camera().target, at("deliveryLocation"));
    QCOMPARE(map->camera().zoom, 18.0);
    QVERIFY(flow.tap(u"topBarLeading"_s));
    QTRY_COMPARE(flow.app->navigator.pages(),
                 stackOf({Page::MainTab, Page::RealTimeOrders, Page::OrderDetail}));
    QVERIFY(flow.finish());
}

STATION_TEST_MAIN(TstOrderDetailFlow)
#include "tst_order_detail_flow.moc"
