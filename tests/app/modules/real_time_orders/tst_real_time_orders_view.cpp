/*
 * Drives the real-time orders board in a 375×667 stack window against canned list answers,
 * checking what its tabs and cards draw and where their taps lead. init builds a fresh TestApp, a
 * time service on the app's push client whose clock is pinned to nowSeconds, signs in and opens
 * the window; cleanup checks the window logged no warnings and then releases window, clock and app
 * in that order. Each test first queues an answer for listPath, then calls open with a status and
 * waits for cards by object name before looking inside them. grab saves a screenshot to the temp
 * directory once the probed card is drawn fully opaque.
 */
#include "app/data/models/task_model.h"
#include "app/services/time_center_service.h"
#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "../../widgets/widget_test_host.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Converted once from the controller's own constant, so every api.ok, api.last and api.count call
// here uses the same key the board requests.
const QString listPath = QString::fromLatin1(RealTimeOrdersController::listPath);
// 2024-03-01 12:00:00 +08:00, the device clock of these tests.
constexpr qint64 nowSeconds = 1709265600;

// Builds one order map on top of extra: id, address, taskType and planFinishTime are always
// overwritten, while title is only filled in when extra has none. For example order(2, {}) gets
// the title "星橙外卖#2", address "望京西园 3 区 2 号楼" and a plan finish time 600 seconds after the pinned
// clock.
QVariantMap order(qint64 id, QVariantMap extra)
{
    extra.insert(u"id"_s, id);
    if (!extra.contains(u"title"_s))
        extra.insert(u"title"_s, u"星橙外卖#%1"_s.arg(id));
    extra.insert(u"deliveryAddress"_s, u"望京西园 3 区 %1 号楼"_s.arg(id));
    extra.insert(u"taskType"_s, 1);
    extra.insert(u"planFinishTime"_s, nowSeconds + 600);
    return extra;
}

// The opacity an item is drawn with, its own and its ancestors' together.
qreal drawnOpacity(const QQuickItem *item)
{
    // Multiplies the opacities up the parent chain, so a child at 1.0 under a parent fading at 0.5
    // gives 0.5; visibility is not taken into account.
    qreal opacity = 1.0;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

} // namespace

class TstRealTimeOrdersView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void counterTabCards();
    void firstTabsDrawOnlyTheirCards_data();
    void firstTabsDrawOnlyTheirCards();
    void swipeShowsTheListItLeaves();
    void vehicleCards();
    void boxOrderCountdown();

private:
    int open(int status);
    void grab(const QString &name, QQuickItem *probe);

    std::unique_ptr<TestApp> m_app;
    // Built on m_app's push client and handed to m_app's context, so it is created after the app
    // and released before it in cleanup.
    std::unique_ptr<TimeCenterService> m_clock;
    std::unique_ptr<StackWindow> m_stack;
};

void TstRealTimeOrdersView::init()
{
    m_app = std::make_unique<TestApp>();
    m_clock = std::make_unique<TimeCenterService>(&m_app->pushClient);
    // The service reads milliseconds, hence the seconds constant times 1000; every countdown and
    // deadline in these tests is measured against this fixed instant.
    m_clock->setClock([] { return nowSeconds * 1000; });
    m_app->context.setTimeCenterService(m_clock.get());
    // Started before sign-in and before any page opens, so each board sees a running time service
    // from its first frame.
    m_clock->runTimer();
    m_app->signIn(7, u"tok"_s);
    m_stack = std::make_unique<StackWindow>(375, 667);
    QVERIFY(m_stack->isReady());
}

void TstRealTimeOrdersView::cleanup()
{
    // m_stack is null when init failed before creating the window; the warning check then has
    // nothing to inspect.
    if (m_stack)
        STACK_WINDOW_VERIFY_NO_WARNINGS(*m_stack);
    m_stack.reset();
    m_clock.reset();
    m_app.reset();
}

int TstRealTimeOrdersView::open(int status)
{
    // Replaces the whole stack with the board page, passing the tab status and the title "看板", and
    // returns the page id that findIn uses to look only inside that page.
    return m_stack->navigator.offAll(Page::RealTimeOrders, {{u"status"_s, status}, {u"title"_s, u"看板"_s}},
                                     false);
}

void TstRealTimeOrdersView::grab(const QString &name, QQuickItem *probe)
{
    // The state container fades its content in; grab it drawn whole.
    QTRY_VERIFY(drawnOpacity(probe) == 1.0);
    // A failing QVERIFY here only returns from grab; the test is marked failed but its caller
    // carries on.
    QVERIFY(m_stack->window()->grabWindow().save(QDir::temp().filePath(name)));
}

void TstRealTimeOrdersView::counterTabCards()
{
    // The two orders differ in which optional fields they carry: the first has community, rider
    // and one abnormal category, the second only another category, so each check compares a filled
    // card against a bare one.
    m_app->api.ok(listPath, {{u"orders"_s, QVariantList{order(1, {{u"community"_s, u"望京西园"_s},
                                                                  {u"riderName"_s, u"李雷"_s},
                                                                  {u"riderMobile"_s, u"13700000003"_s},
                                                                  {u"abnormalCategory"_s, 2}}),
                                                        order(2, {{u"abnormalCategory"_s, 3}})}}});
    const int id = open(0);
    // Waiting for the second card means both delegates exist before either is inspected.
    QTRY_VERIFY(m_stack->findIn(id, u"orderCard1"_s));
    QQuickItem *first = m_stack->findIn(id, u"orderCard0"_s);
    QQuickItem *second = m_stack->findIn(id, u"orderCard1"_s);
    QCOMPARE(WidgetTestHost::textOf(m_stack->findIn(id, u"boardTitle"_s)), u"看板"_s);
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"buttonText"_s, first)), u"派单"_s);
    QQuickItem *community = m_stack->find(u"communityLine"_s, first);
    QVERIFY(community->isVisible());
    QCOMPARE(WidgetTestHost::textOf(community), u"社区:  望京西园"_s);
    QVERIFY(!Find::visibleItem(second, u"communityLine"_s));
    QVERIFY(Find::visibleItem(first, u"riderPart"_s));
    QVERIFY(!Find::visibleItem(second, u"riderPart"_s));
    QVERIFY(!Find::visibleItem(first, u"butlerPart"_s));
    QQuickItem *stamp = m_stack->find(u"abnormalStamp"_s, first);
    QVERIFY(stamp->isVisible());
    // Only the file name at the end of the source is checked, not its directory or scheme.
    QVERIFY(stamp->property("source").toString().endsWith(u"abnormal_deliver.png"_s));
    QVERIFY(!Find::visibleItem(second, u"abnormalStamp"_s));
    // Four tabs share the width and the bar stands still.
    QVERIFY(StackWindow::near(m_stack->findIn(id, u"tab-3"_s)->width(), 375.0 / 4));
    QVERIFY(!m_stack->findIn(id, u"tabBar"_s)->property("interactive").toBool());
    grab(u"board_counter.png"_s, first);

    // The button opens the dispatch page, the card the detail.
    m_stack->tap(m_stack->find(u"actionButton"_s, first));
    QTRY_COMPARE(m_stack->navigator.topPage(), viewOf(Page::DispatchOrder));
    QVERIFY(m_stack->navigator.back());
    QTRY_COMPARE(m_stack->navigator.topPage(), viewOf(Page::RealTimeOrders));
    // Tapped at a point inside the card rather than on its button, so the card itself takes the
    // tap and opens the detail.
    m_stack->tap(second, QPointF(30, 60));
    QTRY_COMPARE(m_stack->navigator.topPage(), viewOf(Page::OrderDetail));
    // The detail receives the tapped order as its taskModel argument; id 2 shows it is the second
    // card's order, not the first.
    QCOMPARE(m_stack->navigator.top()->arguments.value(u"taskModel"_s).value<TaskModel>().id, 2);
    QVERIFY(m_stack->navigator.back());

    // Another tab: the third one asks for its own status.
    m_stack->tap(m_stack->findIn(id, u"tab-2"_s));
    // Switching tabs sends a fresh list request; the third tab's status is read from the last
    // recorded request to listPath.
    QTRY_COMPARE(m_app->api.last(listPath).param(u"status"_s), u"5"_s);
    QTRY_COMPARE(WidgetTestHost::textOf(m_stack->find(u"buttonText"_s, m_stack->findIn(id, u"orderCard0"_s))),
                 u"改派"_s);
}

void TstRealTimeOrdersView::firstTabsDrawOnlyTheirCards_data()
{
    QTest::addColumn<int>("status");
    // Each row opens the board on a different status whose tab is the first of its group.
    QTest::newRow("仓内准备") << -1;
    QTest::newRow("第三方订单 · 待接单") << 20;
}

// The first tab of a group lies where the pages not yet laid out lie too: none
// of them shows "暂无数据" through the gaps between its cards. Its cards have
// neither button nor people, so no empty lower row either.
void TstRealTimeOrdersView::firstTabsDrawOnlyTheirCards()
{
    QFETCH(int, status);
    m_app->api.ok(listPath,
                  {{u"orders"_s, QVariantList{order(1, {{u"community"_s, u"望京西园"_s}}), order(2, {})}}});
    // The same two-order answer serves both rows; only the status sent to open changes.
    const int id = open(status);
    QTRY_VERIFY(m_stack->findIn(id, u"orderCard1"_s));
    QQuickItem *first = m_stack->findIn(id, u"orderCard0"_s);
    QQuickItem *second = m_stack->findIn(id, u"orderCard1"_s);
    QVERIFY(!Find::visibleItem(first, u"lowerRow"_s));
    QVERIFY(!Find::visibleItem(first, u"divider"_s));
    QQuickItem *body = m_stack->find(u"orderBody"_s, first);
    QVERIFY(body);
    // The card ends 8 below its body.
    QVERIFY(StackWindow::near(first->height(), body->mapToItem(first, QPointF(0, body->height())).y() + 8));

    // Breadth-first walk of the whole item tree from the window's content item: any visible
    // emptyText whose scene rectangle meets the window fails the test, wherever in the tree it
    // lies.
    const QRectF window(QPointF(0, 0), m_stack->window()->size());
    QList<QQuickItem *> pending{m_stack->window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == u"emptyText"_s && item->isVisible()) {
            const QRectF drawn = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(!drawn.intersects(window), "an empty view lies under the cards");
        }
        pending.append(item->childItems());
    }
    // Between the two cards lies the page's grey.
    grab(u"board_first_tab.png"_s, second);
    const QImage image = m_stack->window()->grabWindow();
    // Sampled 4 points below the top of the second card, halfway across its width; the expected
    // colour is the page background rather than any card colour.
    const QPointF gap = second->mapToScene(QPointF(second->width() / 2, 4));
    QCOMPARE(QColor(image.pixel(gap.toPoint())), QColor(0xFFF5F5F5));
}

// A finger moves the pages a third of the way to the next tab: the page sliding in shows the
// list of the tab still current, as the one sliding out does, not an empty list.
void TstRealTimeOrdersView::swipeShowsTheListItLeaves()
{
    m_app->api.ok(listPath, {{u"orders"_s, QVariantList{order(1, {}), order(2, {})}}});
    const int id = open(0);
    QTRY_VERIFY(m_stack->findIn(id, u"orderCard1"_s));
    // The page must rest before currentIndex and the neighbouring list are read, or the swipe
    // below would start from a moving page.
    QVERIFY(m_stack->waitResting(id));
    QQuickItem *pages = m_stack->findIn(id, u"tabPages"_s);
    const int current = pages->property("currentIndex").toInt();
    // Lists are named by tab index, so current + 1 is the page that will slide in from the right.
    QQuickItem *incoming = m_stack->findIn(id, u"orderList%1"_s.arg(current + 1));
    QVERIFY(incoming);

    // Starts at 80% of the width and moves left a third of the width in ten steps 16 ms apart;
    // with a 375-wide pager the distance is 125 and the steps land at 12, 25, 37 … 125 points.
    const QPoint from = pages->mapToScene(QPointF(pages->width() * 0.8, pages->height() / 2)).toPoint();
    const int distance = int(pages->width() / 3);
    QTest::mousePress(m_stack->window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(m_stack->window(), from - QPoint(distance * step / 10, 0), 16);
    const QRectF window(QPointF(0, 0), m_stack->window()->size());
    const auto onScreen = [&window](QQuickItem *item) {
        return item && item->isVisible() &&
               item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).intersects(window);
    };
    QTRY_VERIFY(onScreen(incoming));
    QTRY_VERIFY(onScreen(m_stack->find(u"orderCard0"_s, incoming)));
    QVERIFY(!onScreen(m_stack->find(u"emptyText"_s, incoming)));
    // Mid-swipe the index is unchanged and only the first load has been sent, so the incoming page
    // draws without asking for its own list.
    QCOMPARE(pages->property("currentIndex").toInt(), current);
    QCOMPARE(m_app->api.count(listPath), 1);

    // Let go while moving, the swipe carries on to that tab, which asks for its own orders.
    QTest::mouseRelease(m_stack->window(), Qt::LeftButton, {}, from - QPoint(distance, 0), 16);
    QTRY_COMPARE(pages->property("currentIndex").toInt(), current + 1);
    QTRY_COMPARE(m_app->api.count(listPath), 2);
}

void TstRealTimeOrdersView::vehicleCards()
{
    // Shared countdown fields for both vehicles; only the first vehicle also carries a transfer
    // task in its extraData.
    const QVariantMap task{{u"id"_s, 77}, {u"operationName"_s, u"王五"_s}, {u"toVehicleName"_s, u"ZB-C3"_s}};
    const QVariantMap countdown{{u"timestamp"_s, nowSeconds + 300},
                                {u"normalTemplate"_s, u"预计${timestamp}后到站"_s},
                                {u"overTimeTemplate"_s, u"已晚点${timestamp}"_s},
                                {u"iconIndex"_s, 1}};
    QVariantMap first = countdown;
    first.insert(u"vehicleId"_s, 501);
    first.insert(u"vehicleName"_s, u"ZB-A1"_s);
    first.insert(u"extraData"_s, QVariantMap{{u"transferTask"_s, task}});
    QVariantMap second = countdown;
    second.insert(u"vehicleId"_s, 502);
    second.insert(u"vehicleName"_s, u"ZB-B2"_s);
    // Orders 1 and 2 go to vehicle ZB-A1 and order 3 to ZB-B2, so the first vehicle card gets two
    // order rows and the second one; only order 1 has a butler.
    m_app->api.ok(listPath, {{u"orders"_s, QVariantList{order(1, {{u"vehicleName"_s, u"ZB-A1"_s},
                                                                  {u"butlerName"_s, u"赵六"_s},
                                                                  {u"butlerMobile"_s, u"13600000001"_s}}),
                                                        order(2, {{u"vehicleName"_s, u"ZB-A1"_s}}),
                                                        order(3, {{u"vehicleName"_s, u"ZB-B2"_s}})}},
                             {u"vehicles"_s, QVariantList{first, second}}});
    const int id = open(13);
    QTRY_VERIFY(m_stack->findIn(id, u"vehicleCard1"_s));
    QQuickItem *a = m_stack->findIn(id, u"vehicleCard0"_s);
    QQuickItem *b = m_stack->findIn(id, u"vehicleCard1"_s);
    // The board opens on its fourth tab: its cards are in place at once, not sliding in
    // past the tabs before it.
    QCOMPARE(a->mapToScene(QPointF(0, 0)).x(), 0.0);
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"vehicleName"_s, a)), u"A1车"_s);
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"transferOperator"_s, a)), u"王五"_s);
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"transferText"_s, a)), u"将本车全部订单转移到C3车"_s);
    // The second vehicle, without a transfer task, shows the placeholder text and hides the
    // operator name.
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"transferText"_s, b)), u"暂无转移任务"_s);
    QVERIFY(!m_stack->find(u"transferOperator"_s, b)->isVisible());
    QVERIFY(m_stack->find(u"vehicleOrder1"_s, a));
    QVERIFY(!m_stack->find(u"vehicleOrder1"_s, b));
    QQuickItem *row = m_stack->find(u"vehicleOrder0"_s, a);
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"personName"_s, m_stack->find(u"butlerPart"_s, row))),
             u"赵六"_s);
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"buttonText"_s, row)), u"改派"_s);
    // The second row on card a names no butler and so shows the placeholder.
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(
                 u"personName"_s, m_stack->find(u"butlerPart"_s, m_stack->find(u"vehicleOrder1"_s, a)))),
             u"暂未分配"_s);
    // Six tabs of 55 points; the bar scrolls.
    QVERIFY(StackWindow::near(m_stack->findIn(id, u"tab-5"_s)->width(), 55));
    QVERIFY(m_stack->findIn(id, u"tabBar"_s)->property("interactive").toBool());
    grab(u"board_vehicles.png"_s, a);

    m_stack->tap(m_stack->find(u"modifyButton"_s, b));
    QTRY_COMPARE(m_stack->navigator.topPage(), viewOf(Page::RecordTransfer));
    // The modify button passes its own card's vehicle id, 502 for the second card, not the
    // first's.
    QCOMPARE(m_stack->navigator.top()->arguments.value(u"currentVehicleId"_s).toLongLong(), 502);
    QVERIFY(m_stack->navigator.back());
    // Closing the move page reloads the tab.
    QTRY_COMPARE(m_app->api.count(listPath), 2);
}

void TstRealTimeOrdersView::boxOrderCountdown()
{
    // Both orders share origin type and vehicle; only the first gets an arrival time, cargo
    // figures and a box extension with package count and cabinet code.
    const QVariantMap box{{u"originType"_s, 1010}, {u"vehicleName"_s, u"ZB-A1"_s}};
    QVariantMap arrived = box;
    arrived.insert(u"taskStatus"_s, 14);
    // Arrived 90 seconds before the pinned clock, which the countdown shows as "已到站1分".
    arrived.insert(u"vehicleArriveTime"_s, nowSeconds - 90);
    arrived.insert(u"cargoNum"_s, 3);
    arrived.insert(u"cargoWeight"_s, 2.5);
    arrived.insert(u"originTypeName"_s, u"box"_s);
    arrived.insert(u"extension"_s, QVariantMap{{u"box"_s, QVariantMap{{u"packageCount"_s, 2},
                                                                      {u"openCabinetCode"_s, u"0381"_s}}}});
    QVariantMap untimed = box;
    untimed.insert(u"taskStatus"_s, 14);
    m_app->api.ok(
        listPath,
        {{u"orders"_s, QVariantList{order(1, arrived), order(2, untimed)}},
         {u"vehicles"_s, QVariantList{QVariantMap{{u"vehicleId"_s, 501}, {u"vehicleName"_s, u"ZB-A1"_s}}}}});
    const int id = open(14);
    QTRY_VERIFY(m_stack->findIn(id, u"vehicleOrder1"_s));
    QQuickItem *card = m_stack->findIn(id, u"vehicleCard0"_s);
    QQuickItem *first = m_stack->find(u"vehicleOrder0"_s, card);
    QQuickItem *countdown = m_stack->find(u"boxCountdown"_s, first);
    QVERIFY(countdown->isVisible());
    QTRY_COMPARE(WidgetTestHost::textOf(countdown), u"已到站1分"_s);
    QCOMPARE(countdown->property("currentColor").value<QColor>(), QColor::fromRgba(0xFFF44336));
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"openCabinetCode"_s, first)), u"开箱码 0381"_s);
    QCOMPARE(WidgetTestHost::textOf(m_stack->find(u"chipText"_s, m_stack->find(u"boxPackagesChip"_s, first))),
             u"包裹 2箱 0单"_s);
    QQuickItem *second = m_stack->find(u"vehicleOrder1"_s, card);
    QVERIFY(!m_stack->find(u"boxCountdown"_s, second)->isVisible());
    // Without a box extension the packages chip is not created at all, while the countdown and
    // cabinet code are created but hidden.
    QVERIFY(!m_stack->find(u"boxPackagesChip"_s, second));
    QVERIFY(!m_stack->find(u"openCabinetCode"_s, second)->isVisible());
}

STATION_TEST_MAIN(TstRealTimeOrdersView)
#include "tst_real_time_orders_view.moc"
