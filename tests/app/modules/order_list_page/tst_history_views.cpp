/*
 * Drives the order list, search and delivery detail pages on a real page stack, with API answers
 * canned by TestApp, and checks what the window shows. Each test builds its own TestApp and
 * StackWindow, resets the navigator to MainTab, pushes one page, then waits with QTRY for items
 * found by object name, because answers arrive asynchronously. historyOrders and historyLogs build
 * the answer maps the fake API returns. Some tests save window grabs as PNG files in the current
 * directory. Each test ends by checking that the stack logged no warnings.
 */
#include "app/data/models/task_model.h"
#include "app/modules/delivery_detail/controllers/delivery_detail_controller.h"
#include "app/modules/order_list_page/controllers/order_list_page_controller.h"
#include "app/modules/search_page/controllers/search_page_controller.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "../../widgets/widget_test_host.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Builds `count` orders with ids first..first+count-1, while the titles and addresses are numbered
// from 1 whatever the id; finish times step by 60 seconds. For example, historyOrders(1, 3) gives
// ids 1, 2, 3 titled #1, #2, #3.
QVariantMap historyOrders(int first, int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        const int id = first + i;
        list << QVariantMap{{u"id"_s, id},
                            {u"serial"_s, u"DD2024%1"_s.arg(id)},
                            {u"title"_s, u"#%1"_s.arg(i + 1)},
                            {u"taskType"_s, 1},
                            {u"taskStatus"_s, 3},
                            {u"deliveryAddress"_s, u"望京西园%1号楼"_s.arg(i + 1)},
                            {u"orderFinishTime"_s, 1684893600 + i * 60}};
    }
    // Both branches keep the "orders" key, so a count of 0 answers with an empty list rather than
    // a map without orders.
    return list.isEmpty() ? QVariantMap{{u"orders"_s, QVariantList{}}} : QVariantMap{{u"orders"_s, list}};
}

// Builds `count` log entries whose step names and messages are numbered from 1 and whose
// timestamps are 600 seconds apart.
QVariantMap historyLogs(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{u"typeName"_s, u"步骤%1"_s.arg(i + 1)},
                            {u"timestamp"_s, 1684893600 + i * 600},
                            {u"message"_s, u"第%1步的说明"_s.arg(i + 1)}};
    return {{u"orderLogs"_s, list}};
}

void grabHistoryPage(StackWindow &stack, const QString &name)
{
    // The file lands in the process's current directory. A failing QVERIFY only returns from this
    // helper; the calling test is still marked as failed.
    const QString file = QDir::current().filePath(name + u".png"_s);
    QVERIFY(stack.window()->grabWindow().save(file));
    qInfo().noquote() << name << "grabbed to" << file;
}

} // namespace

// The history list, the search and the delivery log drawn on the page stack,
// fed by the API fixture.
class TstHistoryViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderListLoadsAndOpensADetail();
    void orderListErrorRetries();
    void searchFieldTakesTheClipboard();
    void deliveryLogTimeline_data();
    void deliveryLogTimeline();
};

void TstHistoryViews::orderListLoadsAndOpensADetail()
{
    TestApp app;
    // The answer is held back 150 ms so the loading view can be seen before the cards replace it.
    app.api.once(OrderListPageController::listPath, ApiAnswer::ok(historyOrders(1, 3)).after(150));
    StackWindow stack;
    stack.navigator.offAll(Page::MainTab, {}, false);
    // A zero id means the push failed. Period 2 with status 1 gives the month/overtime title, as
    // the controller's title test also shows.
    const int id = stack.navigator.to(Page::OrderListPage, {{u"period"_s, 2}, {u"status"_s, 1}});
    QVERIFY(id);
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"topBarTitle"_s)), u"本月超时订单"_s);
    // The first load shows the loading view, then the cards.
    QTRY_VERIFY(stack.findIn(id, u"loadingView"_s));
    // Cards are named from index 0, so orderCard2 is the third and last card; its presence means
    // the whole answer has been drawn.
    QTRY_VERIFY(stack.findIn(id, u"orderCard2"_s));
    QTRY_VERIFY(!stack.findIn(id, u"loadingView"_s));
    // waitResting lets transitions finish so the grab and the pixel check see a settled page.
    QVERIFY(stack.waitResting(id));
    grabHistoryPage(stack, u"order_list_page"_s);

    // The gap above a card shows the page's light background, not a black bar.
    QQuickItem *card = stack.findIn(id, u"orderCard1"_s);
    // Samples the pixel 4 px below the horizontal centre of the card's top edge, in scene
    // coordinates; a gray level above 200 counts as light.
    QVERIFY(qGray(stack.window()->grabWindow().pixel(card->mapToScene({card->width() / 2, 4}).toPoint())) >
            200);

    stack.tap(card);
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::OrderDetail));
    // orderCard1 is the second card and ids start at 1, so the detail must carry id 2.
    QCOMPARE(stack.navigator.top()->arguments.value(u"taskModel"_s).value<TaskModel>().id.value_or(-1),
             qint64(2));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstHistoryViews::orderListErrorRetries()
{
    TestApp app;
    // Only the first request fails, with API code 2 and a message; the page then shows the retry
    // button.
    app.api.once(OrderListPageController::listPath, ApiAnswer::code(2, u"查询失败"_s));
    // Every later request gets an empty orders list.
    app.api.on(OrderListPageController::listPath, ApiAnswer::ok(historyOrders(1, 0)));
    StackWindow stack;
    stack.navigator.offAll(Page::MainTab, {}, false);
    const int id = stack.navigator.to(Page::OrderListPage);
    QTRY_VERIFY(stack.findIn(id, u"retryButton"_s));
    // With no arguments the page falls back to the default period and status title.
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"topBarTitle"_s)), u"今日完成订单"_s);
    QVERIFY(stack.waitResting(id));
    // An empty answer: the list's empty view, without the loading view on the way.
    QSignalSpy states(stack.container.find(u"OrderListPageController"_s), SIGNAL(loadStateChanged()));
    stack.tap(stack.findIn(id, u"retryButton"_s));
    QTRY_VERIFY(stack.findIn(id, u"emptyImage"_s) && stack.findIn(id, u"emptyImage"_s)->isVisible());
    QCOMPARE(states.count(), 1);
    // Two requests: the failed first load and the retry.
    QCOMPARE(app.api.count(OrderListPageController::listPath), 2);

    stack.tap(stack.findIn(id, u"searchIcon"_s));
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::SearchPage));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstHistoryViews::searchFieldTakesTheClipboard()
{
    TestApp app;
    // The search answer holds its records under "tasks"; it reuses historyOrders, so the results
    // carry ids 11 and 12.
    app.api.on(SearchPageController::searchPath,
               ApiAnswer::ok({{u"tasks"_s, historyOrders(11, 2).value(u"orders"_s)}}));
    // Set before the page opens, because the page fills its field from the clipboard as it starts;
    // the spaces and '+' show the text is taken verbatim.
    QGuiApplication::clipboard()->setText(u"  DD+01 "_s);
    StackWindow stack;
    stack.navigator.offAll(Page::MainTab, {}, false);
    const int id = stack.navigator.to(Page::SearchPage);
    QQuickItem *field = nullptr;
    QTRY_VERIFY((field = stack.findIn(id, u"searchField"_s)));
    QTRY_COMPARE(field->property("text").toString(), u"  DD+01 "_s);
    // 8 is the length of "  DD+01 " (two spaces, six more characters), so the cursor sits at the
    // end of the pasted text.
    QCOMPARE(field->property("cursorPosition").toInt(), 8);
    QTRY_VERIFY(field->hasActiveFocus());
    QQuickItem *clear = stack.findIn(id, u"clearButton"_s);
    // The clear button stays hidden for pasted text even though the field is not empty.
    QVERIFY(!clear->isVisible());
    QVERIFY(!stack.findIn(id, u"topBarTitle"_s));

    // Submitting sends the field's text as it stands.
    QTest::keyClick(stack.window(), Qt::Key_Return);
    QVERIFY(app.api.waitFor(SearchPageController::searchPath));
    // The query parameter is sent untrimmed, spaces included.
    QCOMPARE(app.api.last().param(u"s"_s), u"  DD+01 "_s);
    QTRY_VERIFY(stack.findIn(id, u"resultCard1"_s));

    // An edit shows the clear button; clearing keeps the results.
    QTest::keyClick(stack.window(), Qt::Key_Backspace);
    QTRY_VERIFY(clear->isVisible());
    QTRY_COMPARE(clear->opacity(), 1.0);
    QVERIFY(stack.waitResting(id));
    grabHistoryPage(stack, u"search_page"_s);
    stack.tap(clear);
    // Clearing takes effect at once (no QTRY), while the result cards stay.
    QCOMPARE(field->property("text").toString(), QString());
    QTRY_VERIFY(!clear->isVisible());
    QVERIFY(stack.findIn(id, u"resultCard1"_s));

    stack.tap(stack.findIn(id, u"resultCard0"_s));
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::OrderDetail));
    // back() reports whether a page was popped.
    QVERIFY(stack.navigator.back());
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::SearchPage));
    stack.tap(stack.findIn(id, u"cancelButton"_s));
    // Cancel pops the search page itself, not just the field's text.
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::MainTab));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstHistoryViews::deliveryLogTimeline_data()
{
    // One row has no connectors at all; three rows cover first, middle and last.
    QTest::addColumn<int>("count");
    QTest::newRow("one line") << 1;
    QTest::newRow("three lines") << 3;
}

void TstHistoryViews::deliveryLogTimeline()
{
    QFETCH(int, count);
    TestApp app;
    app.api.on(DeliveryDetailController::logsPath, ApiAnswer::ok(historyLogs(count)));
    StackWindow stack;
    stack.navigator.offAll(Page::MainTab, {}, false);
    TaskModel task;
    task.id = 1005;
    const int id = stack.navigator.to(Page::DeliveryDetail, {{u"model"_s, QVariant::fromValue(task)}});
    // The row with the last index appears only once the whole log answer has been drawn.
    QTRY_VERIFY(stack.findIn(id, u"logRow%1"_s.arg(count - 1)));
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"topBarTitle"_s)), u"配送详情"_s);

    // Returns whether a row's upper and lower connector lines are visible, as a pair.
    const auto connectors = [&](int row) {
        QQuickItem *item = stack.findIn(id, u"logRow%1"_s.arg(row));
        return std::pair{stack.find(u"lineAbove"_s, item)->isVisible(),
                         stack.find(u"lineBelow"_s, item)->isVisible()};
    };
    QQuickItem *first = stack.findIn(id, u"logRow0"_s);
    QCOMPARE(stack.find(u"timelineTitle"_s, first)->property("text").toString(), u"步骤1"_s);
    // The first entry's timestamp is shown formatted as yyyy-MM-dd HH:mm:ss.
    QCOMPARE(stack.find(u"timelineTime"_s, first)->property("text").toString(), u"2023-05-24 10:00:00"_s);
    QCOMPARE(stack.find(u"timelineMessage"_s, first)->property("text").toString(), u"第1步的说明"_s);
    QVERIFY(first->height() >= 50);
    // The dot sits on the line, centred on the row.
    QQuickItem *marker = stack.find(u"marker"_s, first);
    const QPointF centre = marker->mapToItem(first, QPointF(marker->width() / 2, marker->height() / 2));
    // The marker's centre must sit about 9% of the row's width from its left edge and at half its
    // height, within StackWindow::near's tolerance.
    QVERIFY(StackWindow::near(centre.x(), first->width() * 0.09));
    QVERIFY(StackWindow::near(centre.y(), first->height() / 2));
    // A single row draws no connectors. With three rows, the first has only the lower line, the
    // middle has both, and the last has only the upper line.
    if (count == 1) {
        QCOMPARE(connectors(0), std::pair(false, false));
    } else {
        QCOMPARE(connectors(0), std::pair(false, true));
        QCOMPARE(connectors(1), std::pair(true, true));
        QCOMPARE(connectors(2), std::pair(true, false));
        QVERIFY(stack.waitResting(id));
        // Only the three-row case is grabbed.
        grabHistoryPage(stack, u"delivery_detail"_s);
    }
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstHistoryViews)
#include "tst_history_views.moc"
