/*
 * Runs the vehicle-to-butler journey through Flow, which starts the app, signs in and taps items
 * by object name. Each step waits with QTRY for the page stack or an item's text to change before
 * the next step. settle() is called before taps whose targets may still be moving.
 */
#include "app/widgets/widget_test_host.h"
#include "platform/map/map_view.h"
#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The station manager from the vehicle tab to a vehicle, its butler and the
// butler's communities, in the whole page stack against the stand-in.
class TstVehicleDetailFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vehicleToButlerToCommunities();
};

namespace {
// Searches only the page resting on top, so that items of the same name on pages lower in the
// stack are not matched.
QQuickItem *onTop(Flow &flow, const QString &name)
{
    return Find::item(flow.restingTop(), name);
}

QString textOnTop(Flow &flow, const QString &name)
{
    // An empty string for a missing item keeps a QTRY polling instead of dereferencing null.
    QQuickItem *item = onTop(flow, name);
    return item ? item->property("text").toString() : QString();
}
} // namespace

void TstVehicleDetailFlow::vehicleToButlerToCommunities()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(flow.tap(u"tab-4"_s));

    // ZB-01-A7 among the vehicles.
    QQuickItem *list = flow.find(u"tabPage-VehicleView"_s);
    QVERIFY(list);
    QQuickItem *row = nullptr;
    // The lambda is called inside QTRY, so each retry looks through the first three rows again
    // until one shows "A7".
    QTRY_VERIFY([&] {
        for (int i = 0; i < 3 && !row; ++i) {
            QQuickItem *candidate = Find::item(list, u"row%1"_s.arg(i));
            QQuickItem *name = candidate ? Find::item(candidate, u"vehicleName"_s) : nullptr;
            if (name && name->property("text").toString() == u"A7"_s)
                row = candidate;
        }
        return row != nullptr;
    }());
    flow.tapItem(row);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::VehicleDetail));

    // The first cabinet from 1 to 2.
    QQuickItem *cabinet = nullptr;
    // The assignment inside QTRY retries until cabinet0 exists and keeps the found item.
    QTRY_VERIFY((cabinet = onTop(flow, u"cabinet0"_s)));
    QTRY_VERIFY(!onTop(flow, u"mapMask"_s)->isVisible());
    QVERIFY(flow.settle());
    flow.tapItem(Find::item(cabinet, u"add"_s));
    // The cabinets are drawn again from the changed record.
    const auto capacity = [&] {
        QQuickItem *block = onTop(flow, u"cabinet0"_s);
        QQuickItem *value = block ? Find::item(block, u"capacity"_s) : nullptr;
        return value ? value->property("text").toString() : QString();
    };
    QTRY_COMPARE(capacity(), u"2"_s);

    // A butler marker opens the butler, not awaited.
    auto *map = qobject_cast<MapView *>(onTop(flow, u"map"_s));
    QVERIFY(map);
    QTRY_VERIFY(map->controller()->markers().size() > 2);
    // Invokes markerTapped on the view, as a tap on the map would.
    QVERIFY(QMetaObject::invokeMethod(map, "markerTapped", Q_ARG(QString, u"butler:0"_s)));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ButlerDetail));
    QTRY_VERIFY(!textOnTop(flow, u"butlerName"_s).isEmpty());
    QTRY_VERIFY(textOnTop(flow, u"communityCount"_s).endsWith(u"个"_s));

    // 进入 → the butler's communities.
    QVERIFY(flow.settle());
    QTRY_VERIFY(onTop(flow, u"butlerSheet"_s));
    // Stop 1 brings the sheet to where openCommunities can be tapped. settle() lets the snap
    // finish first.
    QVERIFY(QMetaObject::invokeMethod(onTop(flow, u"butlerSheet"_s), "snapTo", Q_ARG(QVariant, 1),
                                      Q_ARG(QVariant, QVariant())));
    QVERIFY(flow.settle());
    QVERIFY(flow.tap(u"openCommunities"_s)); // once the sheet has snapped
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::Communities));
    // Fails on any warning collected over the whole journey, and prints them.
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstVehicleDetailFlow)
#include "tst_vehicle_detail_flow.moc"
