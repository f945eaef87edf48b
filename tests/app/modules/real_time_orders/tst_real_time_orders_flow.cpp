#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "support/flow.h"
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
    void deliveringOrderBackToTheCounter();
};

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

STATION_TEST_MAIN(TstRealTimeOrdersFlow)
#include "tst_real_time_orders_flow.moc"
