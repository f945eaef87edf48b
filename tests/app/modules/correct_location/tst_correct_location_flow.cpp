#include "app/data/models/task_model.h"
#include "app/navigation/page.h"
#include "platform/map/map_view.h"
#include "app/utils/order_detail_opener.h"
#include "support/board_flow.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

// The correction page in the whole app against the stand-in: opened from the
// detail of an order with a wrong point (the board's 定位异常 tab, its card,
// the detail's "位置修正"), the map dragged, the new point confirmed.
class TstCorrectLocationFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragConfirmAndTheStandinKeepsThePoint();
};

void TstCorrectLocationFlow::dragConfirmAndTheStandinKeepsThePoint()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // The detail hands over the order and its delivery point.
    const QJsonObject detail =
        flow.standin.post(QString::fromLatin1(OrderDetailOpener::path), R"({"orderId":1016})").toObject();
    const QJsonObject delivery = detail.value(u"deliveryLocation"_s).toObject();
    QVERIFY(!delivery.isEmpty());
    const LatLng before{delivery.value(u"lat"_s).toDouble(), delivery.value(u"lng"_s).toDouble()};
    QVERIFY(BoardFlow::open(flow, u"cell-待处理订单-定位异常"_s));
    QVERIFY(BoardFlow::tapOrder(flow, 1016));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));
    const PageResults corrected(flow.app->navigator, Page::CorrectLocation);
    QVERIFY(flow.tap(u"action-CorrectLocation"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::CorrectLocation));
    QCOMPARE(flow.app->navigator.top()->arguments.value(u"taskModel"_s).value<TaskModel>().id,
             std::optional<qint64>(1016));
    QTRY_VERIFY(flow.restingTop());
    auto *map = qobject_cast<MapView *>(flow.find(u"map"_s, flow.restingTop()));
    QVERIFY(map);
    QTRY_VERIFY_WITH_TIMEOUT(!flow.find(u"mapMask"_s, flow.restingTop())->isVisible(), 3000);
    QTRY_COMPARE(map->controller()->markers().size(), 1);
    QTRY_VERIFY(!map->controller()->isAnimating());
    QCOMPARE(map->camera().target, before);

    // A drag of the map: the point under the marker moves with it.
    const QPoint from = flow.centreOf(map) + QPoint(0, 40);
    const QPoint to = from + QPoint(-90, 70);
    QTest::mousePress(flow.window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(flow.window(), from + (to - from) * step / 6);
    QTest::mouseRelease(flow.window(), Qt::LeftButton, {}, to);
    const LatLng chosen = map->camera().target;
    QVERIFY(chosen.latitude > before.latitude && chosen.longitude > before.longitude);
    QCOMPARE(map->controller()->markers().constFirst().position, chosen);

    const auto detailLoads = [&flow] {
        return flow.standin.get(u"/standin/requests"_s)[u"POST /order/detail"_s].toInt();
    };
    const int loads = detailLoads();
    QVERIFY(flow.tap(u"confirmLocation"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    // Closed with true: the detail loads the order again.
    QTRY_COMPARE(flow.app->navigator.pages(),
                 stackOf({Page::MainTab, Page::RealTimeOrders, Page::OrderDetail}));
    QCOMPARE(corrected.results, QVariantList{true});
    QVERIFY(flow.toasts.contains(u"操作完成"_s));
    QTRY_COMPARE(detailLoads(), loads + 1);

    // The stand-in keeps the point as sent: shortest texts read back exactly.
    const QJsonObject kept =
        flow.standin.post(QString::fromLatin1(OrderDetailOpener::path), R"({"orderId":1016})")
            .toObject()
            .value(u"deliveryLocation"_s)
            .toObject();
    QCOMPARE(kept.value(u"lat"_s).toDouble(), chosen.latitude);
    QCOMPARE(kept.value(u"lng"_s).toDouble(), chosen.longitude);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstCorrectLocationFlow)
#include "tst_correct_location_flow.moc"
