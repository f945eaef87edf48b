#include "app/modules/loader/controllers/loader_controller.h"
#include "app/modules/rider/controllers/rider_controller.h"
#include "app/widgets/widget_test_host.h"
#include "support/list_rows.h"
#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace rider_lists_flow_test {

// The staff tabs after the rider's page changed the rider, through the whole
// page stack against the stand-in: forced offline, the panel and the rider
// tab say so; switched to loading, the loader tab lists the rider at once.
class TstRiderListsFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offlineLeavesTheWorkingList();
    void roleSwitchReachesTheLoaderTab();
    void limitsTappedTogetherBothHold();
};

namespace {

const QString rider = u"李强"_s;

// Signs in and opens the rider's page from the rider tab; the tab's page, or null.
QQuickItem *openRider(Flow &flow)
{
    if (!flow.start() || !flow.signIn(u"13800000001"_s))
        return nullptr;
    if (!QTest::qWaitFor([&] { return flow.app->navigator.pages() == stackOf({Page::MainTab}); }) ||
        !flow.tap(u"tab-1"_s))
        return nullptr;
    QQuickItem *riders = flow.find(u"tabPage-RiderView"_s);
    if (!QTest::qWaitFor([&] { return WidgetTestHost::rowTexts(riders, u"riderName"_s).contains(rider); }))
        return nullptr;
    const int row = int(WidgetTestHost::rowTexts(riders, u"riderName"_s).indexOf(rider));
    flow.tapItem(Find::item(riders, u"row%1"_s.arg(row)));
    if (!QTest::qWaitFor([&] { return flow.app->navigator.topPage() == viewOf(Page::RiderDetailWithMap); }))
        return nullptr;
    return riders;
}

QStringList names(const StatusListController *list)
{
    QStringList found;
    const StatusListModel *rows = list->currentList();
    for (int i = 0; i < rows->rowCount(); ++i)
        found << workerRow(rows, i).name;
    return found;
}

QString panelState(Flow &flow)
{
    QQuickItem *page = flow.restingTop();
    return page ? WidgetTestHost::textOf(page, u"workStateText"_s) : QString();
}

} // namespace

void TstRiderListsFlow::offlineLeavesTheWorkingList()
{
    Flow flow;
    QQuickItem *riders = openRider(flow);
    QVERIFY(riders);
    QTRY_COMPARE(panelState(flow), u"排队中"_s);

    QVERIFY(flow.tap(u"offlineRider"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_VERIFY(flow.toasts.contains(u"强制下线成功！"_s));
    QTRY_COMPARE(panelState(flow), u"休息中"_s);

    // Back by the arrow: the working list no longer holds the rider.
    QVERIFY(flow.tap(u"topBarLeading"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QTRY_VERIFY(!WidgetTestHost::rowTexts(riders, u"riderName"_s).isEmpty() &&
                !WidgetTestHost::rowTexts(riders, u"riderName"_s).contains(rider));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

void TstRiderListsFlow::roleSwitchReachesTheLoaderTab()
{
    Flow flow;
    QQuickItem *riders = openRider(flow);
    QVERIFY(riders);
    // The loader tab was built and loaded with the shell, before the switch.
    auto *loaderList = flow.app->container.find<LoaderController>();
    QVERIFY(loaderList);
    QTRY_VERIFY(!names(loaderList).isEmpty());
    QVERIFY(!names(loaderList).contains(rider));

    QTRY_VERIFY(flow.restingTop());
    flow.tapItem(flow.find(u"roleSwitch"_s, flow.restingTop()));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"CommonSheet"_s);
    QVERIFY(flow.tap(u"commonSheetRow-1"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // Without a pull: the rider tab lost the rider, the loader tab has them.
    QTRY_VERIFY(!WidgetTestHost::rowTexts(riders, u"riderName"_s).contains(rider));
    QTRY_VERIFY(names(loaderList).contains(rider));
    QVERIFY(flow.tap(u"tab-2"_s));
    QQuickItem *loaders = flow.find(u"tabPage-LoaderView"_s);
    QTRY_VERIFY(loaders->isVisible());
    QTRY_VERIFY(WidgetTestHost::rowTexts(loaders, u"loaderName"_s).contains(rider));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

// The transfer limit tapped while the take limit's change is on its way: both
// reach the server, the second with the take limit the first set.
void TstRiderListsFlow::limitsTappedTogetherBothHold()
{
    Flow flow;
    QVERIFY(openRider(flow));
    QTRY_VERIFY(flow.restingTop());
    QQuickItem *panel = flow.restingTop();
    QTRY_COMPARE(WidgetTestHost::textOf(panel, u"takeLimit"_s), u"6单"_s);
    QCOMPARE(WidgetTestHost::textOf(panel, u"transferLimit"_s), u"2单"_s);
    flow.tapItem(Find::item(Find::item(panel, u"takeStepper"_s), u"plus"_s));
    flow.tapItem(Find::item(Find::item(panel, u"transferStepper"_s), u"plus"_s));
    QTRY_COMPARE(WidgetTestHost::textOf(panel, u"transferLimit"_s), u"3单"_s);
    QCOMPARE(WidgetTestHost::textOf(panel, u"takeLimit"_s), u"7单"_s);
    QCOMPARE(flow.standin.get(u"/standin/requests"_s)[u"POST /shop/user/update_config"_s].toInt(), 2);

    // What the server keeps, as the rider tab loads it again.
    auto *riders = flow.app->container.find<RiderController>();
    QVERIFY(riders);
    QSignalSpy reloaded(riders->currentList(), &QAbstractItemModel::modelReset);
    riders->fetchData(false);
    QVERIFY(reloaded.wait());
    const auto kept = [riders] {
        const StatusListModel *rows = riders->currentList();
        for (int i = 0; i < rows->rowCount(); ++i) {
            const WorkerCard row = workerRow(rows, i);
            if (row.name == rider)
                return u"%1 %2"_s.arg(row.maxOrderCount).arg(row.maxTransferCount);
        }
        return QString();
    };
    QCOMPARE(kept(), u"7 3"_s);
    QVERIFY(flow.finish());
}

STATION_TEST_MAIN(TstRiderListsFlow)

} // namespace rider_lists_flow_test

#include "tst_rider_lists_flow.moc"
