#include "app/data/models/task_model.h"
#include "app/modules/order_list_page/controllers/order_list_page_controller.h"
#include "app/modules/search_page/controllers/search_page_controller.h"
#include "app/widgets/widget_test_host.h"
#include "support/board_flow.h"
#include "support/flow.h"
#include "support/reused_rows.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The serial of the order a card of `orders` shows.
QString cardSerial(const QQuickItem *card, const TaskListModel *orders)
{
    const std::optional<qint64> id =
        card ? card->property("card").value<OrderCardContent>().id : std::nullopt;
    for (const TaskModel &task : orders->tasks()) {
        if (id && task.id == id)
            return task.serial.value_or(QString());
    }
    return {};
}
} // namespace

// The history list and the search in the whole page stack against the stand-in.
class TstHistoryFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliveredOrdersThenSearchOne();
    void reusedCardsDrawTheOrderTheyOpen();
};

void TstHistoryFlow::deliveredOrdersThenSearchOne()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // Today's completed orders: the stand-in counts 180, twenty a page.
    QVERIFY(flow.tap(u"deliveredItem"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderListPage));
    QQuickItem *page = nullptr;
    QTRY_VERIFY((page = flow.restingTop()));
    QCOMPARE(Find::item(page, u"topBarTitle"_s)->property("text").toString(), u"今日完成订单"_s);
    QQuickItem *list = Find::item(page, u"orderList"_s);
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 20);

    // The first card's serial, as if copied from its detail page.
    QQuickItem *card = Find::item(page, u"orderCard0"_s);
    QVERIFY(card);
    auto *history = flow.app->container.find<OrderListPageController>();
    QVERIFY(history);
    const QString serial = cardSerial(card, history->orders());
    QVERIFY(!serial.isEmpty());

    // Scrolling down to the end brings the next page.
    const auto scrolledToSecondPage = [list] {
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -8000));
        return list->property("count").toInt() == 40;
    };
    QTRY_VERIFY_WITH_TIMEOUT(scrolledToSecondPage(), 10000);

    QGuiApplication::clipboard()->setText(serial);

    QVERIFY(flow.tap(u"searchIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SearchPage));
    QTRY_VERIFY(flow.restingTop());
    QTRY_COMPARE(flow.find(u"searchField"_s)->property("text").toString(), serial);
    QTRY_VERIFY(flow.find(u"searchField"_s)->hasActiveFocus());
    QTest::keyClick(flow.window(), Qt::Key_Return);
    QTRY_VERIFY(flow.find(u"resultCard0"_s));
    auto *search = flow.app->container.find<SearchPageController>();
    QVERIFY(search);
    QCOMPARE(cardSerial(flow.find(u"resultCard0"_s), search->tasks()), serial);

    // The result opens its detail, finished orders without the repair actions.
    QVERIFY(flow.tap(u"resultCard0"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));
    const QVariantMap arguments = flow.app->navigator.top()->arguments;
    QCOMPARE(arguments.value(u"taskModel"_s).value<TaskModel>().serial, serial);
    QCOMPARE(arguments.value(u"showRepair"_s), QVariant(false));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

// The history and search cards scrolled out are refilled with other orders:
// after a next page and back to the top, what each card draws is the order it
// holds, and a tap on it opens that order (support/reused_rows.h).
void TstHistoryFlow::reusedCardsDrawTheOrderTheyOpen()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // The cards of `list` named `prefix` + row, scrolled to the end and back,
    // opened one by one from `page`; `orders` is the list's model.
    const auto check = [&flow](QQuickItem *list, ReusedRows &cards, const TaskListModel *orders,
                               const QString &page) {
        QTRY_VERIFY(!list->property("moving").toBool());
        cards.note();
        // Rows of other heights passed by leave the list's start estimated: the
        // list finds it again.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QVERIFY(flow.nextFrame());
        QVERIFY2(cards.take(), qPrintable(cards.error()));
        QList<qint64> held;
        for (const int row : cards.indexes())
            held.append(*orders->at(row).id);
        const QString opened = BoardFlow::openEach(flow, cards.rows(), held, page);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY2(cards.drawnAsFresh(), qPrintable(cards.error()));
    };

    // Today's completed orders, twenty a page: down to the next page.
    QVERIFY(flow.tap(u"deliveredItem"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderListPage));
    QQuickItem *page = nullptr;
    QTRY_VERIFY((page = flow.restingTop()));
    QQuickItem *list = Find::item(page, u"orderList"_s);
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 20);
    ReusedRows historyCards(list, u"orderCard"_s);
    historyCards.note();
    const auto scrolledToSecondPage = [list, &historyCards] {
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -8000));
        historyCards.note();
        return list->property("count").toInt() == 40;
    };
    QTRY_VERIFY_WITH_TIMEOUT(scrolledToSecondPage(), 10000);
    auto *history = flow.app->container.find<OrderListPageController>();
    QVERIFY(history);
    check(list, historyCards, history->orders(), viewOf(Page::OrderListPage));
    if (QTest::currentTestFailed())
        return;

    // Every order whose serial has "DD": the live ones and the finished ones
    // listed so far, at most 50. Down to the end.
    QGuiApplication::clipboard()->setText(u"DD"_s);
    QVERIFY(flow.tap(u"searchIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SearchPage));
    QTRY_VERIFY(flow.restingTop());
    QTRY_COMPARE(flow.find(u"searchField"_s)->property("text").toString(), u"DD"_s);
    QTRY_VERIFY(flow.find(u"searchField"_s)->hasActiveFocus());
    QTest::keyClick(flow.window(), Qt::Key_Return);
    QQuickItem *results = flow.find(u"searchResults"_s);
    QVERIFY(results);
    QTRY_COMPARE(results->property("count").toInt(), 50);
    ReusedRows resultCards(results, u"resultCard"_s);
    resultCards.note();
    const auto scrolledToTheEnd = [results, &resultCards] {
        QMetaObject::invokeMethod(results, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -8000));
        resultCards.note();
        return results->property("atYEnd").toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(scrolledToTheEnd(), 10000);
    auto *search = flow.app->container.find<SearchPageController>();
    QVERIFY(search);
    check(results, resultCards, search->tasks(), viewOf(Page::SearchPage));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstHistoryFlow)
#include "tst_history_flow.moc"
