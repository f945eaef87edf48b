/*
 * Checks the statistics controller against scripted API answers inside a fresh TestApp per case:
 * the on-time rate text and its low-rate check, the first history and live-count loads, how a live
 * count event and a slower count snapshot are ordered, and how counts survive a failed reload. It
 * also checks which of two overlapping history loads ends up shown, the navigation arguments
 * counters pass on, and the static table of live cells. Answers are scripted before the page opens
 * because opening the main tab page starts the loads by itself.
 */
#include "app/modules/statistics/controllers/statistics_controller.h"
#include "app/modules/shared/history_counts.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TstStatisticsController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onTimeRate_data();
    void onTimeRate();
    void startLoadsHistoryAndLiveCounts();
    void snapshotNeverOverwritesANewerLiveCount();
    void failedHistoryKeepsCounts();
    void newestSuccessfulLoadIsShown_data();
    void newestSuccessfulLoadIsShown();
    void countersOpenTheirLists();
    void cellTable();
};

void TstStatisticsController::onTimeRate_data()
{
    QTest::addColumn<qint64>("finished");
    QTest::addColumn<qint64>("overtime");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");
    // 19 finished and 1 overtime is 19/20 = 95.0%, which is not low, so exactly 95% sits on the
    // acceptable side.
    QTest::newRow("19/1") << qint64(19) << qint64(1) << u"95.0%"_s << false;
    QTest::newRow("18/2") << qint64(18) << qint64(2) << u"90.0%"_s << true;
    QTest::newRow("0/3") << qint64(0) << qint64(3) << u"0.0%"_s << true;
    // With no orders at all the rate reads 100.0% and is not low, so the zero total never reaches
    // a division.
    QTest::newRow("0/0") << qint64(0) << qint64(0) << u"100.0%"_s << false;
    // 94.95 % reads 95.0 but stays below the line.
    QTest::newRow("1899/101") << qint64(1899) << qint64(101) << u"95.0%"_s << true;
    // 189/200 = 94.5%, shown with one decimal and low.
    QTest::newRow("189/11") << qint64(189) << qint64(11) << u"94.5%"_s << true;
}

void TstStatisticsController::onTimeRate()
{
    QFETCH(qint64, finished);
    QFETCH(qint64, overtime);
    QFETCH(QString, text);
    QFETCH(bool, red);
    // Both functions take the same pair, so the text and the red flag must agree on the threshold
    // row by row.
    QCOMPARE(OnTimeRateText::text(finished, overtime), text);
    QCOMPARE(OnTimeRateText::isLow(finished, overtime), red);
}

void TstStatisticsController::startLoadsHistoryAndLiveCounts()
{
    TestApp app;
    app.signIn(7, u"tok"_s);
    // deliveredCount is null and the per-origin rates arrive as strings, to test how each is read.
    app.api.ok(HistoryAnswer::path,
               {{u"finishedCount"_s, 19},
                {u"overtimeCount"_s, 1},
                {u"unfinishCount"_s, 4},
                {u"canceledCount"_s, 2},
                {u"deliveredCount"_s, QVariant()},
                {u"onTimeRates"_s,
                 QVariantList{QVariantMap{{u"originName"_s, u"星橙外卖"_s}, {u"rate"_s, u"98.5"_s}},
                              QVariantMap{{u"originName"_s, u"青柚到家"_s}, {u"rate"_s, u"90"_s}}}}});
    // The snapshot carries only two of the live keys; the others are left out.
    app.api.ok(StatisticsController::countPath, {{u"pending"_s, 9}, {u"loader_taking"_s, 3}});

    auto page = OpenedPage<StatisticsController>::mainTabPage(app);
    StatisticsController &controller = page.controller;
    // Loads are asynchronous, so the first value is awaited; the checks after it rely on the whole
    // answer having been applied.
    QTRY_COMPARE(controller.finishedCount(), 19);
    // The first load asks for period "1".
    QCOMPARE(app.api.last(HistoryAnswer::path).param(u"period"_s), u"1"_s);
    QCOMPARE(controller.deliveredCount(), 0); // null reads as 0
    QCOMPARE(controller.unfinishCount(), 4);
    QCOMPARE(controller.canceledCount(), 2);
    QCOMPARE(controller.onTimeRateText(), u"95.0%"_s);
    QCOMPARE(controller.onTimeRates().size(), 2);
    QCOMPARE(controller.onTimeRates().at(0).rate, u"98.5"_s);
    // The count snapshot is written into the socket service's shared real-time count, not into the
    // controller.
    QTRY_COMPARE(app.socketIoService.realTimeCount().pending, std::optional<qint64>(9));
    QCOMPARE(app.socketIoService.realTimeCount().loaderTaking, std::optional<qint64>(3));

    // The push handler's reload goes through the same invokable.
    app.api.clearRequests();
    // The reload is called by name through the meta-object, so it must stay invokable with one int
    // parameter; it asks only for history, never for counts.
    QVERIFY(QMetaObject::invokeMethod(&controller, "loadOrdersWithPeriod", Q_ARG(int, 0)));
    QVERIFY(app.api.waitFor(HistoryAnswer::path));
    QCOMPARE(app.api.count(StatisticsController::countPath), 0);
}

// A live event that lands while the snapshot is on its way is newer: the
// snapshot's answer does not overwrite it.
void TstStatisticsController::snapshotNeverOverwritesANewerLiveCount()
{
    TestApp app;
    app.signIn(7, u"tok"_s);
    app.api.ok(HistoryAnswer::path, {});
    // The snapshot answer is held back 300 ms so a live event can land between its request and its
    // answer.
    app.api.on(StatisticsController::countPath, ApiAnswer::ok({{u"pending"_s, 9}}).after(300));
    auto page = OpenedPage<StatisticsController>::mainTabPage(app);
    StatisticsController &controller = page.controller;
    // The request must be out before the live 42 is set, otherwise the event would not be newer
    // than the snapshot.
    QVERIFY(app.api.waitFor(StatisticsController::countPath));
    RealTimeCountModel live = RealTimeCountModel::zero();
    live.pending = 42;
    app.socketIoService.setRealTimeCount(live);
    // Once the delayed answer of 9 arrives the overlay is gone and the live 42 still stands.
    QVERIFY(app.waitAnswered(StatisticsController::countPath));
    QVERIFY(!app.commonUtil.loadingVisible());
    QCOMPARE(app.socketIoService.realTimeCount().pending, std::optional<qint64>(42));

    // With nothing newer, the snapshot stands.
    controller.onRefresh();
    // The delayed answer still applies to this refresh; with no event in between, its 9 replaces
    // 42.
    QTRY_COMPARE(app.socketIoService.realTimeCount().pending, std::optional<qint64>(9));
}

void TstStatisticsController::failedHistoryKeepsCounts()
{
    TestApp app;
    // The first history request gets 5/5 once, and every later one gets a 500.
    app.api.once(HistoryAnswer::path, ApiAnswer::ok({{u"finishedCount"_s, 5}, {u"overtimeCount"_s, 5}}));
    app.api.fail(HistoryAnswer::path, 500, u"坏了"_s);
    app.api.ok(StatisticsController::countPath, {});
    auto page = OpenedPage<StatisticsController>::mainTabPage(app);
    StatisticsController &controller = page.controller;
    QTRY_COMPARE(controller.finishedCount(), 5);
    controller.onRefresh();
    // Waits for the second history request, the one that fails.
    QVERIFY(app.api.waitFor(HistoryAnswer::path, 2));
    // The failure shows a toast, and the counts from the first load stay.
    QTRY_VERIFY(!app.toasts.isEmpty());
    QCOMPARE(controller.finishedCount(), 5);
    QCOMPARE(controller.overtimeCount(), 5);
}

// A pull and a push's reload ask for the same period: whatever order their
// answers come in, the newest that succeeded is shown.
void TstStatisticsController::newestSuccessfulLoadIsShown_data()
{
    QTest::addColumn<ApiAnswer>("pull");
    QTest::addColumn<ApiAnswer>("reload");
    QTest::addColumn<qint64>("shown");
    const ApiAnswer one = ApiAnswer::ok({{u"finishedCount"_s, 1}});
    const ApiAnswer two = ApiAnswer::ok({{u"finishedCount"_s, 2}});
    const ApiAnswer refused = ApiAnswer::code(1, u"服务忙"_s);
    // The pull is sent first and answers last with 1; the reload's 2 still wins because its
    // request is newer.
    QTest::newRow("the pull's answer comes last") << ApiAnswer(one).after(300) << two << qint64(2);
    QTest::newRow("the reload fails after the pull came")
        << one << ApiAnswer(refused).after(300) << qint64(1);
    QTest::newRow("the reload fails before the pull came")
        << ApiAnswer(one).after(300) << refused << qint64(1);
}

void TstStatisticsController::newestSuccessfulLoadIsShown()
{
    QFETCH(ApiAnswer, pull);
    QFETCH(ApiAnswer, reload);
    QFETCH(qint64, shown);
    TestApp app;
    // Initialised so a delivered notification triggers the reload.
    app.jpushUtil.init();
    const QString path = QString::fromLatin1(HistoryAnswer::path);
    app.api.once(path, ApiAnswer::ok({{u"finishedCount"_s, 7}}));
    app.api.ok(StatisticsController::countPath, {});
    auto page = OpenedPage<StatisticsController>::mainTabPage(app);
    StatisticsController &controller = page.controller;
    QTRY_COMPARE(controller.finishedCount(), 7);
    // The first load must be settled before the one-shot answers are queued, or it would consume
    // them.
    QVERIFY(app.waitIdle());

    // One-shot answers are used in request order: the refresh gets pull, the push's reload gets
    // reload.
    app.api.once(path, pull);
    app.api.once(path, reload);
    controller.onRefresh();
    QVERIFY(app.api.waitFor(path, 2));
    app.pushClient.deliverNotification({});
    QVERIFY(app.api.waitFor(path, 3));
    QVERIFY(app.waitIdle());
    QCOMPARE(controller.finishedCount(), shown);
}

void TstStatisticsController::countersOpenTheirLists()
{
    TestApp app;
    auto tab = OpenedPage<StatisticsController>::mainTabPage(app);
    StatisticsController &controller = tab.controller;
    // Tab index 0 reaches the order list as period 1, the same period the first history request
    // sends.
    controller.gotoDetailList(0, 4);
    QCOMPARE(app.navigator.top()->page, viewOf(Page::OrderListPage));
    QCOMPARE(app.navigator.top()->arguments, (QVariantMap{{u"period"_s, 1}, {u"status"_s, 4}}));

    // The real-time board gets the status code and its block title.
    controller.goRealTimeOrdersView(statusCode(OrderStatus::arrived));
    QCOMPARE(app.navigator.top()->page, viewOf(Page::RealTimeOrders));
    QCOMPARE(app.navigator.top()->arguments,
             (QVariantMap{{u"status"_s, statusCode(OrderStatus::arrived)}, {u"title"_s, u"无人车订单"_s}}));
}

void TstStatisticsController::cellTable()
{
    // Every status exactly once, each in its own block.
    QList<int> statuses;
    int cells = 0;
    // The table is static, so no app is needed.
    for (const LiveCounterModel::Block &block : StatisticsController::realTimeBlocks()) {
        for (const LiveCellModel::Cell &cell : block.cells) {
            statuses << cell.status;
            ++cells;
            // Each cell's code must parse back to a status (it is dereferenced) whose block title
            // is the title of the block holding it.
            QCOMPARE(StatisticsController::blockTitleFor(*orderStatusFromCode(cell.status)), block.title);
        }
    }
    // 16 cells, the same 16 the view test fills.
    QCOMPARE(cells, 16);
    std::sort(statuses.begin(), statuses.end());
    // After sorting, no equal neighbours means no status appears twice.
    QVERIFY(std::adjacent_find(statuses.begin(), statuses.end()) == statuses.end());
    QCOMPARE(StatisticsController::blockTitleFor(OrderStatus::preLoad), u"无人车订单"_s);
    QCOMPARE(StatisticsController::blockTitleFor(OrderStatus::taking), u"骑手订单"_s);
}

STATION_TEST_MAIN(TstStatisticsController)
#include "tst_statistics_controller.moc"
