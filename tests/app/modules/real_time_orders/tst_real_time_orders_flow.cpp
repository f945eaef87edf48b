#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "platform/device/safe_area.h"
#include "support/board_flow.h"
#include "support/flow.h"
#include "support/reused_rows.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The board through the whole page stack against the stand-in: from the live
// counter to the list, a next page, and an order sent back to the counter.
class TstRealTimeOrdersFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counterLabelOpensItsBoard();
    void copiedAddressToastsAtTheBottom();
    void deliveringOrderBackToTheCounter();
    void reusedCardsDrawTheOrderTheyOpen();
    void listKeepsItsPlaceUnderADetail();
};

namespace {

// Opens the board's 骑手订单 · 配送中 tab and waits for its first page of ten.
QQuickItem *openDeliveringTab(Flow &flow, RealTimeOrdersController *&board)
{
    if (!flow.tap(u"cell-骑手订单-配送中"_s))
        return nullptr;
    if (!QTest::qWaitFor([&] { return flow.app->navigator.topPage() == viewOf(Page::RealTimeOrders); }))
        return nullptr;
    board = flow.app->container.find<RealTimeOrdersController>();
    QQuickItem *list = flow.find(u"orderList1"_s);
    const bool loaded =
        board && list && QTest::qWaitFor([&] {
            return board->loadState() == LoadState::Success && list->property("count").toInt() == 10;
        });
    return loaded ? list : nullptr;
}

// The stand-in's station manager, signed in before the app starts.
QStringList signedIn()
{
    return {u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s};
}

// Starts the app signed in and opens the 配送中 tab from the dashboard; the tab's list once it rests.
QQuickItem *startOnTheDeliveringTab(Flow &flow, RealTimeOrdersController *&board)
{
    if (!flow.storeManager() || !flow.start() ||
        !QTest::qWaitFor([&] { return flow.app->navigator.pages() == stackOf({Page::MainTab}); }))
        return nullptr;
    QQuickItem *list = openDeliveringTab(flow, board);
    return list && QTest::qWaitFor([&] { return flow.restingTop() != nullptr; }) ? list : nullptr;
}

// Flicks the tab's list down until the stand-in's twelve orders are in and it rests at its end,
// noting on the way which rows `cards` holds.
bool toTheEnd(RealTimeOrdersController *board, QQuickItem *list, ReusedRows *cards = nullptr)
{
    if (cards)
        cards->note();
    for (int i = 0; i < 10 && board->currentList()->count() < 12; ++i) {
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -6000));
        if (!QTest::qWaitFor(
                [&] { return board->currentList()->count() >= 12 || !list->property("moving").toBool(); }))
            return false;
        if (cards)
            cards->note();
    }
    const bool atTheEnd = QTest::qWaitFor(
        [&] { return board->currentList()->count() == 12 && !list->property("moving").toBool(); });
    if (cards)
        cards->note();
    return atTheEnd;
}

} // namespace

// The whole counter cell takes the tap, its label as well as its box.
void TstRealTimeOrdersFlow::counterLabelOpensItsBoard()
{
    Flow flow(signedIn());
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QTRY_VERIFY(flow.restingTop());
    QQuickItem *label = flow.find(u"label"_s, flow.find(u"cell-无人车订单-待接力"_s));
    QVERIFY(label);
    QCOMPARE(label->property("text").toString(), u"待接力"_s);
    QVERIFY(flow.reveal(label));
    flow.tapItem(label);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RealTimeOrders));
    auto *board = flow.app->container.find<RealTimeOrdersController>();
    QVERIFY(board);
    QCOMPARE(board->title(), u"无人车订单"_s);
    QCOMPARE(board->status(), statusCode(OrderStatus::arrived));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

// A card's address, held, is copied: "拷贝成功" shows near the bottom, above its safe area.
void TstRealTimeOrdersFlow::copiedAddressToastsAtTheBottom()
{
    SafeArea::instance()->setInsets(QMarginsF(0, 47, 0, 34));
    const auto noInsets = qScopeGuard([] { SafeArea::instance()->setInsets({}); });
    Flow flow(signedIn());
    RealTimeOrdersController *board = nullptr;
    QVERIFY(startOnTheDeliveringTab(flow, board));
    QQuickItem *address = flow.find(u"address"_s, flow.find(u"orderCard0"_s));
    QVERIFY(address && address->isVisible());
    const QPoint at = flow.centreOf(address);
    QTest::mousePress(flow.window(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(flow.toasts, QStringList{u"拷贝成功"_s});
    QTest::mouseRelease(flow.window(), Qt::LeftButton, {}, at);
    QQuickItem *toast = flow.find(u"toast"_s);
    QVERIFY(toast && toast->isVisible());
    const QRectF shown = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
    const qreal height = flow.window()->height();
    QVERIFY(shown.bottom() <= height - 34);
    QVERIFY(shown.top() > 47 + (height - 47 - 34) / 2);
    QVERIFY(flow.settle());
}

void TstRealTimeOrdersFlow::deliveringOrderBackToTheCounter()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    QVERIFY(flow.tap(u"cell-骑手订单-配送中"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RealTimeOrders));
    auto *board = flow.app->container.find<RealTimeOrdersController>();
    QVERIFY(board);
    QCOMPARE(board->title(), u"骑手订单"_s);
    QCOMPARE(board->status(), 2);
    // The stand-in has twelve orders on their way: a first page of ten.
    QTRY_COMPARE(board->currentList()->count(), 10);
    QTRY_VERIFY(flow.find(u"orderCard0"_s));

    // Flicking to the end of the list asks for the next page.
    QQuickItem *list = flow.find(u"orderList1"_s);
    QVERIFY(list);
    QTRY_COMPARE(board->loadState(), LoadState::Success);
    QTRY_VERIFY(list->property("count").toInt() == 10);
    for (int i = 0; i < 10 && board->currentList()->count() < 12; ++i) {
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -6000));
        QTRY_VERIFY(board->currentList()->count() >= 12 || !list->property("moving").toBool());
    }
    QTRY_COMPARE(board->currentList()->count(), 12);
    QCOMPARE(board->pageNo(), 1);

    // Back to the counter: confirmed, the list comes again from page 0 without it.
    QTRY_VERIFY(!list->property("moving").toBool());
    list->setProperty("contentY", list->property("originY"));
    const qint64 first = *board->currentList()->at(0).id;
    QQuickItem *card = flow.find(u"orderCard0"_s);
    QTRY_VERIFY(card && card->isVisible());
    QCOMPARE(flow.find(u"buttonText"_s, card)->property("text").toString(), u"重回台面"_s);
    flow.tapItem(flow.find(u"actionButton"_s, card));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RealTimeOrders));
    QTRY_COMPARE(board->currentList()->count(), 10);
    QCOMPARE(board->pageNo(), 0);
    for (const TaskModel &task : board->currentList()->tasks())
        QVERIFY(task.id != first);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

// Cards scrolled out are refilled with other orders: what each card draws is
// the order it holds, and a tap on it opens that order. The reference is the
// same rows in cards built afresh at the same place (support/reused_rows.h).
void TstRealTimeOrdersFlow::reusedCardsDrawTheOrderTheyOpen()
{
    Flow flow(signedIn());
    RealTimeOrdersController *board = nullptr;
    QQuickItem *list = startOnTheDeliveringTab(flow, board);
    QVERIFY(list);

    // Down to the end (the next page comes) and back to the top: cards on
    // screen have held other orders on the way.
    ReusedRows cards(list, u"orderCard"_s);
    QVERIFY(toTheEnd(board, list, &cards));
    list->setProperty("contentY", list->property("originY"));
    QVERIFY(flow.nextFrame());
    QVERIFY2(cards.take(), qPrintable(cards.error()));
    QList<qint64> held;
    for (const int row : cards.indexes())
        held.append(*board->currentList()->at(row).id);

    // A tap on each card opens the order the card holds.
    const QString opened = BoardFlow::openEach(flow, cards.rows(), held, viewOf(Page::RealTimeOrders));
    QVERIFY2(opened.isEmpty(), qPrintable(opened));

    // What each card drew is what the same row draws in a card built afresh.
    QVERIFY2(cards.drawnAsFresh(), qPrintable(cards.error()));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

// A page under another is hidden, and nothing of a card's size may follow
// that: the list at its end stays where it was while a card's detail lies
// over it, so that what the finger finds on return is what it left.
void TstRealTimeOrdersFlow::listKeepsItsPlaceUnderADetail()
{
    Flow flow(signedIn());
    RealTimeOrdersController *board = nullptr;
    QQuickItem *list = startOnTheDeliveringTab(flow, board);
    QVERIFY(list);
    QVERIFY(toTheEnd(board, list));
    const qreal contentY = list->property("contentY").toReal();
    const qreal contentHeight = list->property("contentHeight").toReal();
    const QList<QQuickItem *> before = ReusedRows(list, u"orderCard"_s).wholeRows();
    QVERIFY(!before.isEmpty());
    QList<int> rows;
    for (QQuickItem *card : before)
        rows.append(card->property("index").toInt());

    flow.tapItem(before.constLast());
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));
    QTRY_VERIFY(flow.restingTop());
    QCOMPARE(list->property("contentHeight").toReal(), contentHeight);
    QVERIFY(flow.app->navigator.back());
    QTRY_VERIFY(flow.restingTop() && flow.app->navigator.topPage() == viewOf(Page::RealTimeOrders));
    QCOMPARE(list->property("contentY").toReal(), contentY);
    QList<int> after;
    for (QQuickItem *card : ReusedRows(list, u"orderCard"_s).wholeRows())
        after.append(card->property("index").toInt());
    QCOMPARE(after, rows);
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstRealTimeOrdersFlow)
#include "tst_real_time_orders_flow.moc"
