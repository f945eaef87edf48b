#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;

// The board through the whole page stack against the stand-in: from the live
// counter to the list, a next page, and an order sent back to the counter.
class TstRealTimeOrdersFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliveringOrderBackToTheCounter();
    void reusedCardsDrawTheOrderTheyOpen();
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

// The cards drawn whole inside `list`, top to bottom.
QList<QQuickItem *> wholeCards(Flow &flow, QQuickItem *list)
{
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QList<QQuickItem *> cards;
    for (int row = 0; row < 12; ++row) {
        QQuickItem *card = flow.find(u"orderCard%1"_s.arg(row), list);
        if (card && card->isVisible() &&
            shown.contains(card->mapRectToScene(QRectF(0, 0, card->width(), card->height()))))
            cards.append(card);
    }
    return cards;
}

QRect sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// `image` with the band of `area` (widened to the card's right edge) blanked.
QImage withoutArea(QImage image, const QRect &area)
{
    if (area.isValid()) {
        QPainter painter(&image);
        painter.fillRect(QRect(area.left() - 40, area.top(), image.width(), area.height()), Qt::black);
    }
    return image;
}

} // namespace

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
// same rows in cards built afresh at the same place.
void TstRealTimeOrdersFlow::reusedCardsDrawTheOrderTheyOpen()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    RealTimeOrdersController *board = nullptr;
    QQuickItem *list = openDeliveringTab(flow, board);
    QVERIFY(list);
    QTRY_VERIFY(flow.restingTop());

    // Down to the end (the next page comes) and back to the top: the cards on
    // screen have held other orders on the way. The rows each card item held:
    QHash<QQuickItem *, QSet<int>> rowsHeld;
    const auto noteRows = [&] {
        for (int row = 0; row < 12; ++row) {
            if (QQuickItem *card = flow.find(u"orderCard%1"_s.arg(row), list))
                rowsHeld[card].insert(row);
        }
    };
    noteRows();
    for (int i = 0; i < 10 && board->currentList()->count() < 12; ++i) {
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -6000));
        QTRY_VERIFY(board->currentList()->count() >= 12 || !list->property("moving").toBool());
        noteRows();
    }
    QTRY_COMPARE(board->currentList()->count(), 12);
    QTRY_VERIFY(!list->property("moving").toBool());
    noteRows();
    list->setProperty("contentY", list->property("originY"));
    QVERIFY(flow.nextFrame());
    const QList<QQuickItem *> cards = wholeCards(flow, list);
    QVERIFY(cards.size() >= 2);
    // The check below means something only for a card that did hold another row.
    const auto reusedCards = std::count_if(cards.cbegin(), cards.cend(), [&](QQuickItem *card) {
        const QSet<int> rows = rowsHeld.value(card);
        return rows.size() > 1 || (rows.size() == 1 && !rows.contains(card->property("index").toInt()));
    });
    QVERIFY2(reusedCards > 0, "no card on screen held another row before");
    QList<qint64> held;
    for (QQuickItem *card : cards)
        held.append(*board->currentList()->at(card->property("index").toInt()).id);

    // What each card draws now, its countdown (which may turn meanwhile) left out.
    QList<QImage> drawn;
    QList<QRect> countdowns;
    const QImage reused = flow.window()->grabWindow();
    for (QQuickItem *card : cards) {
        QQuickItem *countdown = flow.find(u"countdown"_s, card);
        countdowns.append(countdown ? sceneRect(countdown).translated(-sceneRect(card).topLeft()) : QRect());
        drawn.append(reused.copy(sceneRect(card)));
    }

    // A tap on each card opens the order the card holds.
    for (int k = 0; k < cards.size(); ++k) {
        flow.tapItem(cards.at(k));
        QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));
        const auto opened = flow.app->navigator.top()->arguments.value(u"taskModel"_s).value<TaskModel>();
        QCOMPARE(*opened.id, held.at(k));
        QVERIFY(flow.app->navigator.back());
        QTRY_VERIFY(flow.restingTop() && flow.app->navigator.topPage() == viewOf(Page::RealTimeOrders));
    }

    // What each card drew is what the same row draws in a card built afresh.
    list->setProperty("reuseItems", false);
    QObject *model = list->property("model").value<QObject *>();
    list->setProperty("model", QVariant::fromValue<QObject *>(nullptr));
    list->setProperty("model", QVariant::fromValue(model));
    list->setProperty("contentY", list->property("originY"));
    QTRY_COMPARE(wholeCards(flow, list).size(), cards.size());
    for (int k = 0; k < cards.size(); ++k) {
        QQuickItem *fresh = wholeCards(flow, list).at(k);
        QCOMPARE(*board->currentList()->at(fresh->property("index").toInt()).id, held.at(k));
        QCOMPARE(sceneRect(fresh).size(), drawn.at(k).size());
        QQuickItem *countdown = flow.find(u"countdown"_s, fresh);
        const QRect skipped =
            countdowns.at(k) |
            (countdown ? sceneRect(countdown).translated(-sceneRect(fresh).topLeft()) : QRect());
        QTRY_VERIFY2(withoutArea(flow.window()->grabWindow().copy(sceneRect(fresh)), skipped) ==
                         withoutArea(drawn.at(k), skipped),
                     qPrintable(u"the card that opens order %1 draws another"_s.arg(held.at(k))));
    }
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstRealTimeOrdersFlow)
#include "tst_real_time_orders_flow.moc"
