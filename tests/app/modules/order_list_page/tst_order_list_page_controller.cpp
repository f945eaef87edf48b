/*
 * Tests OrderListPageController without a window: its title from the period, status and time
 * arguments, the form it sends, paging through nextPage, reloads versus page appends, failure
 * handling, and the way it opens the detail and search pages. Pages are opened through OpenedPage
 * against TestApp's fake API. `once` answers are used up in order, after which an `on` or `ok`
 * answer repeats for every later request. The tests call loadOrdersWithPeriod in three forms: with
 * no arguments it reloads page 0, with (true, false) it appends the next page, and with (true,
 * true, false) it retries without the loading view or the overlay. QAbstractItemModelTester checks
 * that the orders model's change signals stay consistent.
 */
#include "app/data/models/task_model.h"
#include "app/modules/order_list_page/controllers/order_list_page_controller.h"
#include "app/widgets/task_list_model.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Converted once to a QString for the fake API calls that follow.
const QString historyListPath = QString::fromLatin1(OrderListPageController::listPath);

// A page of `count` orders with ids from `first` on.
QVariantMap historyPage(int first, int count)
{
    QVariantList orders;
    for (int i = 0; i < count; ++i)
        orders << QVariantMap{
            {u"id"_s, first + i}, {u"serial"_s, u"DD%1"_s.arg(first + i)}, {u"taskStatus"_s, 3}};
    // A count of 0 still yields an "orders" key holding an empty list, unlike the bare {} answer
    // used in answerWithoutOrdersReadsAsNone.
    return {{u"orders"_s, orders}};
}

QList<qint64> historyIds(const TaskListModel *model)
{
    QList<qint64> list;
    // An order without an id is listed as -1.
    for (const TaskModel &task : model->tasks())
        list << task.id.value_or(-1);
    return list;
}
} // namespace

class TstOrderListPageController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titles_data();
    void titles();
    void requestCarriesOnlyTheGivenArguments();
    void firstLoadThenPages();
    void reloadStartsOverAtPageZero();
    void failedLoadMoreKeepsListAndPage();
    void failedReloadShowsErrorAndRetryHasNoOverlay();
    void answerWithoutOrdersReadsAsNone();
    void detailClosingWithTrueReloadsWithOverlay_data();
    void detailClosingWithTrueReloadsWithOverlay();
    void searchIconOpensSearch();
};

void TstOrderListPageController::titles_data()
{
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("title");
    // Period 1, 2 and 3 pick the day, month and last-month prefixes. Period 4 uses the date part
    // of startTime and endTime joined by " - ", and only the start when the end is missing. Short
    // times such as "5-1" are shown whole.
    QTest::newRow("this month, overtime")
        << QVariantMap{{u"period"_s, 2}, {u"status"_s, 1}} << u"本月超时订单"_s;
    QTest::newRow("last month, self-pickup")
        << QVariantMap{{u"period"_s, 3}, {u"status"_s, 6}} << u"上月自提订单"_s;
    QTest::newRow("range, finished") << QVariantMap{{u"period"_s, 4},
                                                    {u"status"_s, 0},
                                                    {u"startTime"_s, u"2023-05-01 00:00:00"_s},
                                                    {u"endTime"_s, u"2023-05-31 23:59:59"_s}}
                                     << u"2023-05-01 - 2023-05-31完成订单"_s;
    QTest::newRow("range, status without a word") << QVariantMap{{u"period"_s, 4},
                                                                 {u"status"_s, 3},
                                                                 {u"startTime"_s, u"2023-05-01 00:00:00"_s},
                                                                 {u"endTime"_s, u"2023-05-31 23:59:59"_s}}
                                                  << u"2023-05-01 - 2023-05-31订单"_s;
    QTest::newRow("range without its end")
        << QVariantMap{{u"period"_s, 4}, {u"status"_s, 4}, {u"startTime"_s, u"2023-05-01 00:00:00"_s}}
        << u"2023-05-01取消订单"_s;
    QTest::newRow("range with short times")
        << QVariantMap{{u"period"_s, 4}, {u"startTime"_s, u"5-1"_s}, {u"endTime"_s, u"5-31"_s}}
        << u"5-1 - 5-31完成订单"_s;
    // A missing period reads as period 1 and a missing status as status 0.
    QTest::newRow("no arguments") << QVariantMap{} << u"今日完成订单"_s;
    // An unknown period gives no prefix; a status below 0 or above 6 gives no status word, and
    // status 3 has none either.
    QTest::newRow("unknown period, negative status")
        << QVariantMap{{u"period"_s, 9}, {u"status"_s, -1}} << u"订单"_s;
    QTest::newRow("status above six") << QVariantMap{{u"period"_s, 1}, {u"status"_s, 7}} << u"今日订单"_s;
    QTest::newRow("蜂鸟") << QVariantMap{{u"period"_s, 1}, {u"status"_s, 5}} << u"今日蜂鸟订单"_s;
}

void TstOrderListPageController::titles()
{
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, title);
    OrderListPageController controller;
    // The title is computed synchronously by start(), with no page or API involved.
    controller.start(arguments);
    QCOMPARE(controller.title(), title);
}

void TstOrderListPageController::requestCarriesOnlyTheGivenArguments()
{
    TestApp app;
    // ok() answers every request on the path with the same page.
    app.api.ok(historyListPath, historyPage(1, 1));

    OpenedPage<OrderListPageController> statistics(app, Page::OrderListPage,
                                                   {{u"period"_s, 2}, {u"status"_s, 1}});
    QVERIFY(app.api.waitFor(historyListPath));
    // Form values are sent as strings. Only the keys that were given are added to pageSize 20 and
    // pageNo 0; no period or status is sent when they are absent.
    QCOMPARE(
        app.api.last().form,
        (QVariantMap{
            {u"period"_s, u"2"_s}, {u"status"_s, u"1"_s}, {u"pageSize"_s, u"20"_s}, {u"pageNo"_s, u"0"_s}}));

    OpenedPage<OrderListPageController> none(app, Page::OrderListPage);
    // The count is cumulative for the path, so 2 waits for the second page's request.
    QVERIFY(app.api.waitFor(historyListPath, 2));
    QCOMPARE(app.api.last().form, (QVariantMap{{u"pageSize"_s, u"20"_s}, {u"pageNo"_s, u"0"_s}}));

    OpenedPage<OrderListPageController> range(app, Page::OrderListPage,
                                              {{u"period"_s, 4},
                                               {u"status"_s, 0},
                                               {u"startTime"_s, u"2023-05-01 00:00:00"_s},
                                               {u"endTime"_s, u"2023-05-31 23:59:59"_s}});
    QVERIFY(app.api.waitFor(historyListPath, 3));
    QCOMPARE(app.api.last().param(u"startTime"_s), u"2023-05-01 00:00:00"_s);
    QCOMPARE(app.api.last().param(u"endTime"_s), u"2023-05-31 23:59:59"_s);
}

void TstOrderListPageController::firstLoadThenPages()
{
    TestApp app;
    // The first answer is delayed 100 ms so the Loading state can be observed. Ids 21-40 follow,
    // then an empty page.
    app.api.once(historyListPath, ApiAnswer::ok(historyPage(1, 20)).after(100));
    app.api.once(historyListPath, ApiAnswer::ok(historyPage(21, 20)));
    app.api.once(historyListPath, ApiAnswer::ok(historyPage(41, 0)));
    // With ready = false nothing is requested until ready() is called; until then the state reads
    // as Success.
    OpenedPage<OrderListPageController> page(app, Page::OrderListPage, {{u"period"_s, 1}}, {.ready = false});
    OrderListPageController &controller = page.controller;
    QAbstractItemModelTester tester(controller.orders());
    QCOMPARE(controller.loadState(), LoadState::Success);

    controller.ready();
    QCOMPARE(controller.loadState(), LoadState::Loading);
    // The first load shows the in-page loading state, not the app-wide overlay.
    QVERIFY(!app.commonUtil.loadingVisible());
    QTRY_COMPARE(controller.loadState(), LoadState::Success);
    QCOMPARE(controller.orders()->count(), 20);
    QCOMPARE(controller.nextPage(), 1);

    controller.loadOrdersWithPeriod(true, false);
    // Appending a page never leaves Success, so the loading view does not return.
    QCOMPARE(controller.loadState(), LoadState::Success);
    QTRY_COMPARE(controller.nextPage(), 2);
    QCOMPARE(app.api.last().param(u"pageNo"_s), u"1"_s);
    QCOMPARE(controller.orders()->count(), 40);
    // Index 20 is the first order of the second page, id 21.
    QCOMPARE(controller.orders()->at(20).id.value_or(-1), qint64(21));

    // An empty historyPage adds nothing, and still moves on.
    controller.loadOrdersWithPeriod(true, false);
    // The empty page still advances nextPage from 2 to 3 while the count stays at 40.
    QTRY_COMPARE(controller.nextPage(), 3);
    QCOMPARE(app.api.last().param(u"pageNo"_s), u"2"_s);
    QCOMPARE(controller.orders()->count(), 40);
}

void TstOrderListPageController::reloadStartsOverAtPageZero()
{
    TestApp app;
    // The first three requests get ids 1-2, 3-4 and 100 in turn; every later one gets id 200.
    app.api.once(historyListPath, ApiAnswer::ok(historyPage(1, 2)));
    app.api.once(historyListPath, ApiAnswer::ok(historyPage(3, 2)));
    app.api.once(historyListPath, ApiAnswer::ok(historyPage(100, 1)));
    app.api.on(historyListPath, ApiAnswer::ok(historyPage(200, 1)));
    OpenedPage<OrderListPageController> page(app, Page::OrderListPage);
    OrderListPageController &controller = page.controller;
    QTRY_COMPARE(controller.nextPage(), 1);
    controller.loadOrdersWithPeriod(true, false);
    QTRY_COMPARE(controller.nextPage(), 2);

    // A pull: historyPage 0 replaces the list, without the loading view.
    controller.loadOrdersWithPeriod();
    QCOMPARE(controller.loadState(), LoadState::Success);
    QTRY_COMPARE(controller.nextPage(), 1);
    QCOMPARE(app.api.last().param(u"pageNo"_s), u"0"_s);
    QCOMPARE(historyIds(controller.orders()), QList<qint64>{100});

    controller.loadOrdersWithPeriod(true, false);
    QTRY_COMPARE(controller.nextPage(), 2);
    QCOMPARE(app.api.last().param(u"pageNo"_s), u"1"_s);
    // The next append adds page 1's order 200 after 100.
    QCOMPARE(historyIds(controller.orders()), (QList<qint64>{100, 200}));
}

void TstOrderListPageController::failedLoadMoreKeepsListAndPage()
{
    TestApp app;
    app.api.once(historyListPath, ApiAnswer::ok(historyPage(1, 3)));
    // The second request fails with API code 500 and a message; every later one fails at HTTP
    // level with status 502.
    app.api.once(historyListPath, ApiAnswer::code(500, u"服务器错误"_s));
    app.api.on(historyListPath, ApiAnswer::http(502));
    OpenedPage<OrderListPageController> page(app, Page::OrderListPage);
    OrderListPageController &controller = page.controller;
    QTRY_COMPARE(controller.nextPage(), 1);

    controller.loadOrdersWithPeriod(true, false);
    // The API error's message becomes a toast.
    QTRY_COMPARE(app.toasts, QStringList{u"服务器错误"_s});
    controller.loadOrdersWithPeriod(true, false);
    // The HTTP failure adds a second toast; its text is not checked.
    QTRY_COMPARE(app.toasts.size(), 2);
    QCOMPARE(controller.loadState(), LoadState::Success);
    // Neither failure advances nextPage or touches the list, so a later append asks for pageNo 1
    // again.
    QCOMPARE(controller.nextPage(), 1);
    QCOMPARE(historyIds(controller.orders()), (QList<qint64>{1, 2, 3}));
}

void TstOrderListPageController::failedReloadShowsErrorAndRetryHasNoOverlay()
{
    TestApp app;
    app.api.once(historyListPath, ApiAnswer::code(2, u"查询失败"_s));
    app.api.on(historyListPath, ApiAnswer::ok(historyPage(1, 2)).after(150));
    OpenedPage<OrderListPageController> page(app, Page::OrderListPage);
    OrderListPageController &controller = page.controller;
    // A failed first load leaves the Error state and nextPage 0.
    QTRY_COMPARE(controller.loadState(), LoadState::Error);
    QCOMPARE(controller.nextPage(), 0);

    // The retry: no loading view, no overlay, and historyPage 0.
    QSignalSpy states(&controller, &OrderListPageController::loadStateChanged);
    QSignalSpy overlay(&app.commonUtil, &CommonUtil::loadingVisibleChanged);
    // Exactly one state change (Error to Success), no overlay signal at all, and a request for
    // pageNo 0 show the retry form skips both the loading view and the overlay.
    controller.loadOrdersWithPeriod(true, true, false);
    QTRY_COMPARE(controller.loadState(), LoadState::Success);
    QCOMPARE(states.count(), 1);
    QCOMPARE(overlay.count(), 0);
    QCOMPARE(app.api.last().param(u"pageNo"_s), u"0"_s);
    QCOMPARE(controller.orders()->count(), 2);
}

void TstOrderListPageController::answerWithoutOrdersReadsAsNone()
{
    TestApp app;
    app.api.once(historyListPath, ApiAnswer::ok(historyPage(1, 2)));
    // ok({}) carries no "orders" key; a reload treats it as an empty list, clearing the two orders
    // while still moving nextPage to 1.
    app.api.on(historyListPath, ApiAnswer::ok({}));
    OpenedPage<OrderListPageController> page(app, Page::OrderListPage);
    OrderListPageController &controller = page.controller;
    QTRY_COMPARE(controller.orders()->count(), 2);
    controller.loadOrdersWithPeriod();
    QTRY_COMPARE(controller.orders()->count(), 0);
    QCOMPARE(controller.loadState(), LoadState::Success);
    QCOMPARE(controller.nextPage(), 1);
}

void TstOrderListPageController::detailClosingWithTrueReloadsWithOverlay_data()
{
    // Only a QVariant holding a real bool true reloads; false, an invalid QVariant and the string
    // "true" do not.
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<bool>("reloads");
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("none") << QVariant() << false;
    QTest::newRow("the text true") << QVariant(u"true"_s) << false;
}

void TstOrderListPageController::detailClosingWithTrueReloadsWithOverlay()
{
    QFETCH(QVariant, result);
    QFETCH(bool, reloads);
    TestApp app;
    app.api.on(historyListPath, ApiAnswer::ok(historyPage(7, 3)).after(100));
    // An order detail left over from an earlier opening is dropped first.
    QObject stale;
    stale.setObjectName(u"stale"_s);
    // An object is registered lazily under the detail controller's name; goToDetail must remove
    // that registration before it pushes the detail page.
    app.container.lazyPut(u"OrderDetailController"_s, [&stale] { return &stale; });

    OpenedPage<OrderListPageController> page(app, Page::OrderListPage, {}, {.under = {}});
    OrderListPageController &controller = page.controller;
    QTRY_COMPARE(controller.orders()->count(), 3);

    // The orders carry ids 7, 8 and 9, so index 1 is order 8, passed as the detail's only
    // argument, taskModel.
    controller.goToDetail(1);
    QVERIFY(!app.container.isRegistered(u"OrderDetailController"_s));
    QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
    const QVariantMap arguments = app.navigator.top()->arguments;
    QCOMPARE(arguments.keys(), QStringList{u"taskModel"_s});
    QCOMPARE(arguments.value(u"taskModel"_s).value<TaskModel>().id.value_or(-1), qint64(8));

    // Cleared so that waitFor below counts only requests made after the detail closes.
    app.api.clearRequests();
    QSignalSpy states(&controller, &OrderListPageController::loadStateChanged);
    if (reloads) {
        QVERIFY(app.navigator.back(result));
        // A true result reloads behind the app-wide overlay, not the in-page loading view.
        QTRY_VERIFY(app.commonUtil.loadingVisible());
        QVERIFY(app.api.waitFor(historyListPath));
        QCOMPARE(app.api.last().param(u"pageNo"_s), u"0"_s);
        QTRY_VERIFY(!app.commonUtil.loadingVisible());
    } else {
        // startsNoRequest checks that calling the lambda triggers no API request.
        QVERIFY(app.startsNoRequest([&] { return app.navigator.back(result); }));
    }
    // In both branches loadState never changes: the overlay reload stays in Success.
    QCOMPARE(states.count(), 0);
}

void TstOrderListPageController::searchIconOpensSearch()
{
    TestApp app;
    OpenedPage<OrderListPageController> page(app, Page::OrderListPage, {}, {.under = {}});
    // openSearch pushes SearchPage above the list with no arguments.
    page.controller.openSearch();
    QCOMPARE(app.navigator.pages(), stackOf({Page::OrderListPage, Page::SearchPage}));
    QVERIFY(app.navigator.top()->arguments.isEmpty());
    // Out of range: nothing opens.
    page.controller.goToDetail(0);
    // The depth staying at 2 shows goToDetail pushed nothing.
    QCOMPARE(app.navigator.depth(), 2);
}

STATION_TEST_MAIN(TstOrderListPageController)
#include "tst_order_list_page_controller.moc"
