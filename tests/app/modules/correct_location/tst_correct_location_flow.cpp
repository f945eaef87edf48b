#include "app/data/models/task_model.h"
#include "app/routes/page.h"
#include "platform/map/map_view.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The correction page in the whole app against the stand-in: opened over the
// main tab on a sample order, the map dragged, the new point confirmed.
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

    // The order detail hands over the order and its delivery point.
    const QJsonObject detail = flow.standin.post(u"/order/detail"_s, R"({"orderId":1016})").toObject();
    const QJsonObject delivery = detail.value(u"deliveryLocation"_s).toObject();
    QVERIFY(!delivery.isEmpty());
    const LatLng before{delivery.value(u"lat"_s).toDouble(), delivery.value(u"lng"_s).toDouble()};
    const auto order = std::make_shared<TaskModel>(TaskModel::fromJson(detail));
    QVariant result;
    flow.app->navigator.to(
        Page::CorrectLocation,
        {{u"location"_s, delivery.toVariantMap()}, {u"taskModel"_s, QVariant::fromValue(order)}},
        [&result](const QVariant &value) { result = value; });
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

    QVERIFY(flow.tap(u"confirmLocation"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QCOMPARE(result, QVariant(true));
    QVERIFY(flow.toasts.contains(u"操作完成"_s));

    // The stand-in keeps the point as sent: shortest texts read back exactly.
    const QJsonObject kept = flow.standin.post(u"/order/detail"_s, R"({"orderId":1016})")
                                 .toObject()
                                 .value(u"deliveryLocation"_s)
                                 .toObject();
    QCOMPARE(kept.value(u"lat"_s).toDouble(), chosen.latitude);
    QCOMPARE(kept.value(u"lng"_s).toDouble(), chosen.longitude);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstCorrectLocationFlow)
#include "tst_correct_location_flow.moc"
