#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The board after its order's detail changed the order, through the whole
// page stack against the stand-in: the order a self pick-up finished leaves
// the counter's list as the detail closes.
class TstBoardAfterDetailFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selfPickUpLeavesTheCounter();
};

void TstBoardAfterDetailFlow::selfPickUpLeavesTheCounter()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    QVERIFY(flow.tap(u"cell-待处理订单-台面订单"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RealTimeOrders));
    auto *board = flow.app->container.find<RealTimeOrdersController>();
    QVERIFY(board);
    QCOMPARE(board->status(), 0);
    QTRY_COMPARE(board->currentList()->count(), 7);
    const qint64 first = *board->currentList()->at(0).id;

    // A tap on the first card's title opens its detail.
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = flow.find(u"orderCard0"_s, flow.find(u"orderList1"_s))) && card->isVisible());
    QTRY_VERIFY(flow.restingTop());
    flow.tapItem(flow.find(u"title"_s, card));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));
    QQuickItem *action = nullptr;
    QTRY_VERIFY(flow.restingTop() && (action = flow.find(u"action-SelfPickFinish"_s)));
    QQuickItem *list = flow.find(u"detailList"_s);
    list->setProperty("contentY", std::max(0.0, list->property("contentHeight").toReal() - list->height()));
    QVERIFY(flow.nextFrame());
    QVERIFY(flow.tap(u"action-SelfPickFinish"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));

    // The detail closes with true: the board asks again and the order is gone.
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RealTimeOrders));
    QTRY_COMPARE(board->currentList()->count(), 6);
    for (const TaskModel &task : board->currentList()->tasks())
        QVERIFY(task.id != first);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstBoardAfterDetailFlow)
#include "tst_board_after_detail_flow.moc"
