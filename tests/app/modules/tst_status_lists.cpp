/*
 * Tests the list controllers of the rider, loader, butler and vehicle tabs against canned API
 * answers. It covers how rows are ordered and filtered by working state, which status a filter
 * sends, which list an answer fills when answers arrive late or out of order, and how errors,
 * empty answers, retries and pulls move loadState. Each test builds its own TestApp, opens the
 * controller as a main-tab page through OpenedPage, and waits with QTRY for loadState to leave
 * Loading. Further tests cover the call confirmation for loaders, when returning from a detail
 * page reloads the list, and the static helpers for battery pictures and short vehicle names.
 */
#include "app/modules/butler/controllers/butler_controller.h"
#include "app/modules/loader/controllers/loader_controller.h"
#include "app/modules/rider/controllers/rider_controller.h"
#include "app/modules/vehicle/controllers/vehicle_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "support/list_rows.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Name and mobile are derived from the id; an invalid state leaves workingState out, e.g.
// person(3, {}) has no such key, so rows lacking it can be tested.
QVariantMap person(qint64 id, const QVariant &state)
{
    QVariantMap map{{u"id"_s, id}, {u"name"_s, u"P%1"_s.arg(id)}, {u"mobile"_s, u"138 0000 %1"_s.arg(id)}};
    if (state.isValid())
        map.insert(u"workingState"_s, state);
    return map;
}

} // namespace

class TstStatusLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupsByWorkState_data();
    void groupsByWorkState();
    void loadersKeepTheServerOrder();
    void sendsTheFilterAndCounts();
    void answerFillsTheListItWasAskedFor();
    void failureShowsErrorAndKeepsContents();
    void emptyListAndRetry();
    void loaderCallIsConfirmedAndSanitised();
    void detailReloadsOnlyOnTrue();
    void vehicleDetailRemovesTheOldController();
    void battery_data();
    void battery();
    void shortName_data();
    void shortName();
};

void TstStatusLists::groupsByWorkState_data()
{
    QTest::addColumn<QVariantList>("people");
    QTest::addColumn<QList<qint64>>("expected");
    // State 2 rows come before state 1 rows, and within one state the server's order holds (id 2
    // before id 4).
    QTest::newRow("interleaved 1 and 2")
        << QVariantList{person(1, 1), person(2, 2), person(3, 1), person(4, 2)} << QList<qint64>{2, 4, 1, 3};
    // Ids 1 to 7 carry states 0, 1, 5, 4, 3, 2, 6; the expected ids give the order of states 2, 6,
    // 3, 4, 5, 1, 0.
    QTest::newRow("every state") << QVariantList{person(1, 0), person(2, 1), person(3, 5), person(4, 4),
                                                 person(5, 3), person(6, 6), person(7, 2)}
                                 << QList<qint64>{7, 6, 5, 4, 3, 2, 1};
    // Only a known integer state survives: 7 and -1 are unknown, the absent key and the string "2"
    // are dropped, leaving id 5 with state 6.
    QTest::newRow("unknown, absent and wrong-typed states left out")
        << QVariantList{person(1, 7), person(2, {}), person(3, -1), person(4, u"2"_s), person(5, 6)}
        << QList<qint64>{5};
    QTest::newRow("empty") << QVariantList{} << QList<qint64>{};
}

void TstStatusLists::groupsByWorkState()
{
    QFETCH(QVariantList, people);
    QFETCH(QList<qint64>, expected);
    TestApp app;
    // The counts come from the answer, not from the rows that survive filtering.
    app.api.ok(RiderController::path, {{u"onlineCount"_s, 9}, {u"offlineCount"_s, 1}, {u"riders"_s, people}});
    OpenedPage<RiderController> ridersTab = OpenedPage<RiderController>::mainTabPage(app);
    RiderController *riders = &ridersTab.controller;
    // The tester checks model consistency on every change made to the current list during the
    // load.
    QAbstractItemModelTester tester(riders->currentList());
    QTRY_COMPARE(riders->loadState(), LoadState::Success);
    // The tab starts on status 1, so the first answer lands in list(1).
    QCOMPARE(rowIds(riders->list(1)), expected);
    QCOMPARE(riders->onlineCount(), 9); // unlisted people still count
}

void TstStatusLists::loadersKeepTheServerOrder()
{
    TestApp app;
    app.api.ok(LoaderController::path,
               {{u"loaders"_s, QVariantList{person(1, 1), person(2, 9), person(3, {})}}});
    OpenedPage<LoaderController> loadersTab = OpenedPage<LoaderController>::mainTabPage(app);
    LoaderController *loaders = &loadersTab.controller;
    QTRY_COMPARE(loaders->loadState(), LoadState::Success);
    QCOMPARE(rowIds(loaders->list(1)), (QList<qint64>{1, 2, 3}));
    QCOMPARE(loaders->onlineCount(), 0); // missing counts are 0
}

void TstStatusLists::sendsTheFilterAndCounts()
{
    TestApp app;
    app.api.ok(ButlerController::path,
               {{u"onlineCount"_s, 3}, {u"offlineCount"_s, 4}, {u"butlers"_s, QVariantList{}}});
    OpenedPage<ButlerController> butlersTab = OpenedPage<ButlerController>::mainTabPage(app);
    ButlerController *butlers = &butlersTab.controller;
    // Loading is set as soon as the page opens, before any answer arrives.
    QCOMPARE(butlers->loadState(), LoadState::Loading);
    QTRY_COMPARE(butlers->loadState(), LoadState::Success);
    // The first request carries status 1, the tab's starting filter.
    QCOMPARE(app.api.last(ButlerController::path).param(u"status"_s), u"1"_s);
    QCOMPARE(butlers->offlineCount(), 4);

    // Page 1 maps to status 0; the switch sets Loading at once and sends a second request carrying
    // that status.
    butlers->onPageChanged(1);
    QCOMPARE(butlers->status(), 0);
    QCOMPARE(butlers->loadState(), LoadState::Loading);
    QVERIFY(app.api.waitFor(ButlerController::path, 2));
    QCOMPARE(app.api.last(ButlerController::path).param(u"status"_s), u"0"_s);
    QTRY_COMPARE(butlers->loadState(), LoadState::Success);

    // Pull-to-refresh keeps what is shown while it loads.
    butlers->fetchData();
    QCOMPARE(butlers->loadState(), LoadState::Success);
    // A third request still goes out.
    QVERIFY(app.api.waitFor(ButlerController::path, 3));
}

void TstStatusLists::answerFillsTheListItWasAskedFor()
{
    TestApp app;
    // The working list's answer is slow; the user switches to the resting tab meanwhile.
    app.api.once(RiderController::path,
                 ApiAnswer::ok({{u"riders"_s, QVariantList{person(1, 1), person(2, 4)}}}).after(300));
    // The first request takes the delayed once-answer above; later requests get this one.
    app.api.ok(RiderController::path, {{u"riders"_s, QVariantList{person(3, 0)}}});
    OpenedPage<RiderController> ridersTab = OpenedPage<RiderController>::mainTabPage(app);
    RiderController *riders = &ridersTab.controller;
    // Switches to status 0 while the status-1 answer is still 300 ms away.
    riders->onPageChanged(1);
    QTRY_COMPARE(rowIds(riders->list(0)), QList<qint64>{3});
    // The late answer still fills list(1), state 4 before state 1, and leaves list(0) and the
    // current list alone.
    QTRY_COMPARE(rowIds(riders->list(1)), (QList<qint64>{2, 1}));
    QCOMPARE(rowIds(riders->list(0)), QList<qint64>{3});
    QCOMPARE(riders->currentList(), riders->list(0));
    QCOMPARE(riders->loadState(), LoadState::Success);

    // An older answer of the same filter never overwrites a newer one.
    app.api.once(RiderController::path,
                 ApiAnswer::ok({{u"riders"_s, QVariantList{person(8, 0)}}}).after(300));
    // The first fetch gets the 300 ms answer with id 8, the second the immediate one with id 9.
    app.api.once(RiderController::path, ApiAnswer::ok({{u"riders"_s, QVariantList{person(9, 0)}}}));
    riders->fetchData();
    riders->fetchData();
    QTRY_COMPARE(rowIds(riders->list(0)), QList<qint64>{9});
    // Waiting until no answer is pending proves the late id-8 answer was delivered and ignored.
    QTRY_COMPARE(app.api.pendingAnswers(), 0);
    QCOMPARE(rowIds(riders->list(0)), QList<qint64>{9});
}

void TstStatusLists::failureShowsErrorAndKeepsContents()
{
    TestApp app;
    app.api.ok(VehicleController::path, {{u"onlineCount"_s, 1}, {u"vehicles"_s, QVariantList{person(5, 1)}}});
    OpenedPage<VehicleController> vehiclesTab = OpenedPage<VehicleController>::mainTabPage(app);
    VehicleController *vehicles = &vehiclesTab.controller;
    QTRY_COMPARE(vehicles->loadState(), LoadState::Success);
    // From here on, requests on this path fail with code 500 and this message.
    app.api.fail(VehicleController::path, 500, u"出错了"_s);
    vehicles->fetchData();
    QTRY_COMPARE(vehicles->loadState(), LoadState::Error);
    // The earlier rows and counts remain, and the server's message is shown as a toast.
    QCOMPARE(rowIds(vehicles->list(1)), QList<qint64>{5});
    QCOMPARE(vehicles->onlineCount(), 1);
    QCOMPARE(app.toasts.last(), u"出错了"_s);

    // A dropped answer also ends in Error.
    app.api.on(VehicleController::path, ApiAnswer::dropped());
    vehicles->fetchData(false);
    QTRY_COMPARE(vehicles->loadState(), LoadState::Error);
}

void TstStatusLists::emptyListAndRetry()
{
    TestApp app;
    // The first load fails, so the tab starts in Error with nothing shown.
    app.api.fail(ButlerController::path, 500, u"出错了"_s);
    OpenedPage<ButlerController> butlersTab = OpenedPage<ButlerController>::mainTabPage(app);
    ButlerController *butlers = &butlersTab.controller;
    QTRY_COMPARE(butlers->loadState(), LoadState::Error);

    // The state container's retry button asks again. An empty answer is a
    // success: the list itself shows "暂无数据", the tab its server count.
    app.api.ok(ButlerController::path, {{u"onlineCount"_s, 5}, {u"butlers"_s, QVariantList{}}});
    butlers->fetchData();
    QTRY_COMPARE(butlers->loadState(), LoadState::Success);
    // Zero rows with Success: an empty list is not an error.
    QCOMPARE(butlers->currentList()->rowCount(), 0);
    QCOMPARE(butlers->onlineCount(), 5);

    // A pull keeps what is shown until the answer replaces it.
    app.api.ok(ButlerController::path, {{u"onlineCount"_s, 1}, {u"butlers"_s, QVariantList{person(4, 2)}}});
    // Success holds at once during the pull; the rows change only when the answer arrives.
    butlers->fetchData();
    QCOMPARE(butlers->loadState(), LoadState::Success);
    QTRY_COMPARE(rowIds(butlers->currentList()), QList<qint64>{4});
}

void TstStatusLists::loaderCallIsConfirmedAndSanitised()
{
    TestApp app;
    // The main tab is put on the stack so the test can see the stack return to it after the
    // dialog.
    app.navigator.offAll(Page::MainTab);
    // The opener reports every launch as done and only tel is offered, so launched() records the
    // dialled URL.
    app.launcher.setOpener([](const QUrl &) { return true; });
    app.launcher.setAvailableSchemes({u"tel"_s});
    QVariantMap loader = person(3, 2);
    // Spaces and dashes are dropped and the '+' is kept: "+86 138-0000" becomes +861380000.
    loader.insert(u"mobile"_s, u"+86 138-0000;0003?x"_s);
    app.api.ok(LoaderController::path, {{u"loaders"_s, QVariantList{loader}}});
    OpenedPage<LoaderController> loadersTab = OpenedPage<LoaderController>::mainTabPage(app);
    LoaderController *loaders = &loadersTab.controller;
    QTRY_COMPARE(loaders->loadState(), LoadState::Success);

    loaders->callLoader(0);
    // Refusing the dialog launches nothing.
    answerTopDialog(app.navigator, false);
    QCOMPARE(app.launcher.launched(), QList<QUrl>{});
    loaders->callLoader(0);
    answerTopDialog(app.navigator, true);
    // The number ends at its first wait (";"): digits after it are not dialled.
    QTRY_COMPARE(app.launcher.launched(), QList<QUrl>{QUrl(u"tel:+861380000"_s)});
    // After confirming, the dialog is gone and the main tab is on top again.
    QCOMPARE(app.navigator.topPage(), viewOf(Page::MainTab));
}

void TstStatusLists::detailReloadsOnlyOnTrue()
{
    TestApp app;
    app.navigator.offAll(Page::MainTab);
    app.api.ok(RiderController::path, {{u"riders"_s, QVariantList{person(1, 1)}}});
    OpenedPage<RiderController> ridersTab = OpenedPage<RiderController>::mainTabPage(app);
    RiderController *riders = &ridersTab.controller;
    QTRY_COMPARE(riders->loadState(), LoadState::Success);

    riders->openDetail(0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::RiderDetailWithMap));
    // The detail receives the same shared record the list holds, as the comparison with handle(0)
    // shows.
    const auto handed = sharedRecord<RiderModel>(app.navigator.top()->arguments.value(u"rider"_s));
    QVERIFY(handed);
    QCOMPARE(handed, sharedRecord<RiderModel>(riders->list(1)->handle(0))); // the list's own record

    // A plain back with no result leaves the list as it is and sends no request.
    QVERIFY(app.startsNoRequest([&] { app.navigator.back(); })); // back arrow: no result, no reload

    riders->openDetail(0);
    // A true result reloads the list: Loading at once, then a second request.
    app.navigator.back(true); // a role change
    QCOMPARE(riders->loadState(), LoadState::Loading);
    QVERIFY(app.api.waitFor(RiderController::path, 2));

    // An index past the last row opens nothing.
    riders->openDetail(5); // no such row
    QCOMPARE(app.navigator.topPage(), viewOf(Page::MainTab));
}

void TstStatusLists::vehicleDetailRemovesTheOldController()
{
    TestApp app;
    app.navigator.offAll(Page::MainTab);
    app.api.ok(VehicleController::path, {{u"vehicles"_s, QVariantList{person(1, 1)}}});
    OpenedPage<VehicleController> vehiclesTab = OpenedPage<VehicleController>::mainTabPage(app);
    VehicleController *vehicles = &vehiclesTab.controller;
    QTRY_COMPARE(vehicles->loadState(), LoadState::Success);
    QObject stale;
    stale.setObjectName(u"VehicleDetailController"_s);
    // A registration under the detail controller's name; openDetail removes it before pushing the
    // page.
    app.container.lazyPut(u"VehicleDetailController"_s, [] { return new QObject; });
    vehicles->openDetail(0);
    QVERIFY(!app.container.isRegistered(u"VehicleDetailController"_s));
    QCOMPARE(app.navigator.topPage(), viewOf(Page::VehicleDetail));
    QVERIFY(sharedRecord<VehicleModel>(app.navigator.top()->arguments.value(u"vehicle"_s)));
    // The vehicle list never reloads after its detail.
    QVERIFY(app.startsNoRequest([&] { return app.navigator.back(true); }));
}

void TstStatusLists::battery_data()
{
    QTest::addColumn<QVariant>("battery");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    // Below 30 is low, 30 up to below 60 is middle, 60 and above is full; the text keeps at least
    // one decimal, e.g. 30 → 30.0%, while 59.99 keeps two.
    QTest::newRow("29.9") << QVariant(29.9) << u"low"_s << u"29.9%"_s;
    QTest::newRow("30") << QVariant(30) << u"middle"_s << u"30.0%"_s;
    QTest::newRow("59.99") << QVariant(59.99) << u"middle"_s << u"59.99%"_s;
    QTest::newRow("60") << QVariant(60.0) << u"full"_s << u"60.0%"_s;
    QTest::newRow("85") << QVariant(85) << u"full"_s << u"85.0%"_s;
    QTest::newRow("0") << QVariant(0) << u"low"_s << u"0.0%"_s;
    // An absent value reads as 0.
    QTest::newRow("absent") << QVariant() << u"low"_s << u"0.0%"_s;
    QTest::newRow("negative") << QVariant(-5) << u"full"_s << u"-5.0%"_s;
}

void TstStatusLists::battery()
{
    QFETCH(QVariant, battery);
    QFETCH(QString, picture);
    QFETCH(QString, text);
    // Only the picture's name varies inside a fixed asset path.
    QCOMPARE(VehicleController::getBatteryVAssetImage(battery),
             u"assets/images/battery_%1.svg"_s.arg(picture));
    QCOMPARE(VehicleController::batteryText(battery), text);
}

void TstStatusLists::shortName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // The text after the last dash is shown, so A-12-B gives B, a name without a dash stays whole,
    // and a trailing dash leaves an empty name.
    QTest::newRow("one dash") << u"A-12"_s << u"12"_s;
    QTest::newRow("two dashes") << u"A-12-B"_s << u"B"_s;
    QTest::newRow("no dash") << u"ZB03"_s << u"ZB03"_s;
    QTest::newRow("trailing dash") << u"A-"_s << QString();
}

void TstStatusLists::shortName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(VehicleController::shortName(name), shown);
}

STATION_TEST_MAIN(TstStatusLists)
#include "tst_status_lists.moc"
