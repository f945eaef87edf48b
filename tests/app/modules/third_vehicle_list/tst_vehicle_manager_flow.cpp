#include "app/widgets/widget_test_host.h"
#include "platform/map/map_view.h"
#include "support/nmea_tracks.h"
#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The vehicle manager's day in the whole page stack against the stand-in.
class TstVehicleManagerFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void powerPlanAndBack();
};

namespace {
int requestsTo(Flow &flow, const QString &key)
{
    QJsonObject counts = flow.standin.get(u"/standin/requests"_s).toObject();
    if (counts.contains(u"data"_s))
        counts = counts.value(u"data"_s).toObject();
    return counts.value(key).toInt();
}

// A text on the top entry (the pages beneath hold items of the same names).
QString topText(Flow &flow, const QString &name)
{
    QQuickItem *item = Find::item(flow.restingTop(), name);
    return item ? item->property("text").toString() : QString();
}
} // namespace

void TstVehicleManagerFlow::powerPlanAndBack()
{
    // The phone rides up to the station, as scripts/run replays a track.
    qputenv("STATION_DESKTOP_TRACK", NmeaTracks::path(u"walk"_s).toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("STATION_DESKTOP_TRACK"); });
    Flow flow({u"--power-seconds"_s, u"3"_s});
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000007"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList}));
    QTRY_COMPARE(flow.textOf(u"listTitle"_s), u"望京站\n共3辆"_s);

    // ZB-V-12: off, one stop planned.
    QVERIFY(flow.tap(u"vehicleRow1"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ThirdVehicleInfo));
    QTRY_COMPARE(topText(flow, u"infoTitle"_s), u"望京站-ZB-V-12车"_s);
    QTRY_COMPARE(topText(flow, u"powerTagText"_s), u"已关机"_s);
    QVERIFY(flow.find(u"vehicleMap"_s)->isVisible());
    QVERIFY(flow.find(u"vehicleSheet"_s)->isVisible());
    QTRY_VERIFY(flow.find(u"vehicleSheet"_s)->property("extent").toDouble() > 0.599);
    QCOMPARE(topText(flow, u"routeActionText"_s), u"路线"_s);

    // 开机: the waiting sheet until the stand-in has switched it on.
    QVERIFY(flow.tap(u"powerButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"PowerWaitingSheet"_s);
    QTRY_COMPARE(flow.textOf(u"powerWaitingText"_s), u"车辆开机中，请等待"_s);
    QTRY_COMPARE_WITH_TIMEOUT(flow.app->navigator.topPage(), viewOf(Page::ThirdVehicleInfo), 10000);
    QTRY_COMPARE(topText(flow, u"powerTagText"_s), u"已开机"_s);

    // The plan: the proposed stop, one more, back to the shop; 发车 starts it.
    QVERIFY(flow.tap(u"routeAction"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::VehicleTaskEdit));
    QTRY_VERIFY(flow.find(u"recentLine0"_s));
    QVERIFY(flow.tap(u"addStation"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::TravelStationSelect));
    QVERIFY(flow.tap(u"station1"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::VehicleTaskEdit));
    QVERIFY(flow.tap(u"startButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ThirdVehicleInfo));
    QTRY_COMPARE(topText(flow, u"planButtonText"_s), u"取消"_s);
    QCOMPARE(topText(flow, u"routeActionText"_s), u"修改途经点"_s);
    QTRY_VERIFY(Find::item(flow.restingTop(), u"stationRow2"_s)); // 花家地站, 方舟苑站, then the shop
    QCOMPARE(topText(flow, u"stationsToggleText"_s), u"收起"_s);

    // 遥控 with where the track, replayed over and over, has the phone now: one of its fixes.
    auto *map = qobject_cast<MapView *>(flow.find(u"vehicleMap"_s));
    QVERIFY(map);
    QTRY_VERIFY(map->controller()->myLocation());
    const LatLng shown = map->controller()->myLocation()->position;
    const QList<LatLng> walk{{39.99621, 116.47073}, {39.99631, 116.47083}, {39.99641, 116.47093}};
    QVERIFY2(std::any_of(walk.cbegin(), walk.cend(),
                         [&shown](const LatLng &fix) {
                             const LatLng shifted = Gcj02::fromWgs84(fix);
                             return std::abs(shifted.latitude - shown.latitude) < 1e-9 &&
                                    std::abs(shifted.longitude - shown.longitude) < 1e-9;
                         }),
             qPrintable(u"%1,%2"_s.arg(shown.latitude, 0, 'f', 6).arg(shown.longitude, 0, 'f', 6)));
    QVERIFY(flow.tap(u"controlButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::VehicleControl));
    QCOMPARE(flow.app->navigator.top()->arguments.value(u"vehicleId"_s).toLongLong(), 502);
    flow.app->navigator.back();
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ThirdVehicleInfo));

    // Back on the list, which loads again.
    const int listLoads = requestsTo(flow, u"GET /veh_manager/get_vehicles"_s);
    QVERIFY(flow.tap(u"backArrow"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList}));
    QTRY_COMPARE(requestsTo(flow, u"GET /veh_manager/get_vehicles"_s), listLoads + 1);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstVehicleManagerFlow)
#include "tst_vehicle_manager_flow.moc"
