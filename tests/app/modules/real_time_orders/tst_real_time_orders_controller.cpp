/*
 * Tests the real-time orders board controller by scripting answers for its list request and
 * opening the board page inside a TestApp. Each case queues answers with `once` (used up in order)
 * or sets a standing answer with `ok`, builds the board through OpenedPage with opening arguments,
 * and waits for the load state. Checks then read the list models, the params of each recorded
 * request, the navigator stack and the toasts. The helpers in the anonymous namespace build order
 * and vehicle-banner maps in the shape the controller reads from an answer.
 */
#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "app/modules/dispatch_order/controllers/dispatch_order_controller.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Converted once from the controller's Latin-1 constant, so every scripted answer and recorded
// request is keyed on the same QString.
const QString listPath = QString::fromLatin1(RealTimeOrdersController::listPath);

// id and title are inserted after `extra`, so they win over the same keys in it; the title is 单
// plus the id, e.g. order(31) gives 单31, which the confirm text in returnToTheCounter depends on.
QVariantMap order(qint64 id, QVariantMap extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"title"_s, u"单%1"_s.arg(id));
    return extra;
}

// One order per id, in the given order. An empty vehicle leaves the vehicleName key out entirely
// rather than setting it to an empty name, e.g. orders({3}) is an order with no vehicle at all.
QVariantList orders(std::initializer_list<qint64> ids, const QString &vehicle = {})
{
    QVariantList list;
    for (qint64 id : ids)
        list.append(order(id, vehicle.isEmpty() ? QVariantMap() : QVariantMap{{u"vehicleName"_s, vehicle}}));
    return list;
}

// One entry of an answer's vehicles list; the three fields are set after `extra`, so `extra` only
// adds other keys such as extraData.
QVariantMap banner(qint64 id, const QString &name, bool arrived, QVariantMap extra = {})
{
    extra.insert(u"vehicleId"_s, id);
    extra.insert(u"vehicleName"_s, name);
    extra.insert(u"arrivedShop"_s, arrived);
    return extra;
}

// Ids in row order; an order without an id reads as -1, so it still takes a place in the compared
// list.
QList<qint64> ids(const TaskListModel *list)
{
    QList<qint64> result;
    for (const TaskModel &task : list->tasks())
        result.append(task.id.value_or(-1));
    return result;
}

using Board = OpenedPage<RealTimeOrdersController>;

// Page arguments naming the status to open on; cases that need a missing or odd status pass their
// own map instead.
QVariantMap opening(int status)
{
    return {{u"status"_s, status}, {u"title"_s, u"看板"_s}};
}

} // namespace

// Each slot is one QtTest case; a slot ending in _data supplies the table rows that QFETCH reads
// in the slot of the same name.
class TstRealTimeOrdersController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheTabOfItsStatus_data();
    void opensOnTheTabOfItsStatus();
    void pagesReplaceAndAppend();
    void failureShowsErrorAndRetryStartsAgain();
    void vehicleTabsNeverPage();
    void answerWithoutOrdersIsAnError();
    void lateAnswerOfAnotherTabIsDropped();
    void bannersAndCards_data();
    void bannersAndCards();
    void cardsPerTab_data();
    void cardsPerTab();
    void detailArguments_data();
    void detailArguments();
    void transferStripOpensItsPage();
    void reloadRules_data();
    void reloadRules();
    void returnToTheCounter();
};

// The status picks both the tab set and the current tab, e.g. 14 gives the six vehicle tabs on 待接力
// and 6 gives the four pending tabs on 位置异常. A missing status, the unknown 99 and the text "14"
// all fall back to the pending tabs on 台面订单, send status 0 and use the title 待处理订单.
void TstRealTimeOrdersController::opensOnTheTabOfItsStatus_data()
{
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("title");
    const QStringList vehicle{u"待取货"_s, u"待装车"_s, u"已装车"_s, u"在途中"_s, u"待接力"_s, u"接力中"_s};
    const QStringList pending{u"仓内准备"_s, u"台面订单"_s, u"配送异常"_s, u"位置异常"_s};
    const QStringList third{u"待接单"_s, u"已接单"_s, u"已到店"_s, u"配送中"_s};
    QTest::newRow("arrived") << opening(14) << vehicle << u"待接力"_s << 14 << u"看板"_s;
    QTest::newRow("address abnormal") << opening(6) << pending << u"位置异常"_s << 6 << u"看板"_s;
    QTest::newRow("third assigned") << opening(21) << third << u"已接单"_s << 21 << u"看板"_s;
    QTest::newRow("rider delivering")
        << opening(2) << QStringList{u"待取货"_s, u"配送中"_s} << u"配送中"_s << 2 << u"看板"_s;
    QTest::newRow("missing status and title")
        << QVariantMap{} << pending << u"台面订单"_s << 0 << u"待处理订单"_s;
    QTest::newRow("unknown status") << QVariantMap{{u"status"_s, 99}} << pending << u"台面订单"_s << 0
                                    << u"待处理订单"_s;
    QTest::newRow("status as text") << QVariantMap{{u"status"_s, u"14"_s}} << pending << u"台面订单"_s << 0
                                    << u"待处理订单"_s;
}

// Tab names, title and the Loading state are read right after construction, before any answer
// arrives; the request params are checked only once the request is recorded.
void TstRealTimeOrdersController::opensOnTheTabOfItsStatus()
{
    QFETCH(QVariantMap, arguments);
    QFETCH(QStringList, tabs);
    QFETCH(QString, current);
    QFETCH(int, sent);
    QFETCH(QString, title);
    TestApp app;
    // An empty orders list is enough here; these checks do not depend on what the list shows.
    app.api.ok(listPath, {{u"orders"_s, QVariantList{}}});
    Board board(app, Page::RealTimeOrders, arguments);
    QStringList names;
    for (const BoardTab &tab : board.controller.tabs())
        names.append(tab.name);
    QCOMPARE(names, tabs);
    QCOMPARE(names.value(board.controller.currentIndex()), current);
    QCOMPARE(board.controller.title(), title);
    QCOMPARE(board.controller.loadState(), LoadState::Loading);
    // The first load shows the page's own loading view, not the overlay.
    QCOMPARE(app.commonUtil.loadingVisible(), false);
    QVERIFY(app.api.waitFor(listPath));
    const RecordedRequest request = app.api.last(listPath);
    // The status sent is the one the opening resolved to, so the fallback rows send 0 even when
    // they passed 99 or "14".
    QCOMPARE(request.param(u"status"_s), QString::number(sent));
    QCOMPARE(request.param(u"pageNo"_s), u"0"_s);
    QCOMPARE(request.param(u"pageSize"_s), u"10"_s);
    QTRY_COMPARE(board.controller.loadState(), LoadState::Success);
}

// Three `once` answers are taken in request order and the `ok` answer serves every later request.
// Traced: page 0 gives [1,2], load-more page 1 appends [3], page 2 appends [4], then a pull asks
// page 0 again and [9] replaces the list.
void TstRealTimeOrdersController::pagesReplaceAndAppend()
{
    TestApp app;
    app.api.once(listPath, ApiAnswer::ok({{u"orders"_s, orders({1, 2})}}));
    app.api.once(listPath, ApiAnswer::ok({{u"orders"_s, orders({3})}}));
    app.api.once(listPath, ApiAnswer::ok({{u"orders"_s, orders({4})}}));
    app.api.ok(listPath, {{u"orders"_s, orders({9})}});
    Board board(app, Page::RealTimeOrders, opening(2));
    TaskListModel *list = board.controller.currentList();
    // Checks that the model's row signals stay consistent across both the appends and the replace.
    QAbstractItemModelTester tester(list);
    QTRY_COMPARE(ids(list), (QList<qint64>{1, 2}));

    board.controller.fetchData(false);
    // A second load-more while the first runs is not sent.
    board.controller.fetchData(false);
    // Had the second load-more been sent, it would have used up the [4] answer and added an extra
    // page 2 entry to the pages list below.
    QTRY_COMPARE(ids(list), (QList<qint64>{1, 2, 3}));
    board.controller.fetchData(false);
    QTRY_COMPARE(ids(list), (QList<qint64>{1, 2, 3, 4}));
    // pageNo counts the last page that loaded, so two load-mores leave it at 2.
    QCOMPARE(board.controller.pageNo(), 2);

    // A pull keeps the list and shows the overlay.
    board.controller.fetchData(true);
    // The overlay shows at once, before the answer arrives; the state stays Success because the
    // old rows stay on screen.
    QVERIFY(app.commonUtil.loadingVisible());
    QCOMPARE(board.controller.loadState(), LoadState::Success);
    QTRY_COMPARE(ids(list), QList<qint64>{9});
    QStringList pages;
    // pageNo of every list request, in the order they were sent.
    for (const RecordedRequest &request : app.api.requests(listPath))
        pages.append(request.param(u"pageNo"_s));
    QCOMPARE(pages, (QStringList{u"0"_s, u"1"_s, u"2"_s, u"0"_s}));
    QCOMPARE(board.controller.loadState(), LoadState::Success);
}

// The second answer fails with code 500 and a message, and the third is the standing answer for
// the retry.
void TstRealTimeOrdersController::failureShowsErrorAndRetryStartsAgain()
{
    TestApp app;
    app.api.once(listPath, ApiAnswer::ok({{u"orders"_s, orders({1})}}));
    app.api.once(listPath, ApiAnswer::code(500, u"服务器错误"_s));
    app.api.ok(listPath, {{u"orders"_s, orders({5})}});
    Board board(app, Page::RealTimeOrders, opening(0));
    QTRY_COMPARE(ids(board.controller.currentList()), QList<qint64>{1});

    // A failed load-more gives way to the error view.
    board.controller.fetchData(false);
    QTRY_COMPARE(board.controller.loadState(), LoadState::Error);
    // The failed page is not counted: pageNo stays at 1, the page that last loaded.
    QCOMPARE(board.controller.pageNo(), 1);
    QVERIFY(app.toasts.contains(u"服务器错误"_s));

    // Retry starts again from page 0; the error view stays until the answer.
    board.controller.fetchData(true);
    // Checked synchronously after the retry call, so the error view is still in place before the
    // answer comes back.
    QCOMPARE(board.controller.loadState(), LoadState::Error);
    QTRY_COMPARE(board.controller.loadState(), LoadState::Success);
    QCOMPARE(app.api.last(listPath).param(u"pageNo"_s), u"0"_s);
    QCOMPARE(ids(board.controller.currentList()), QList<qint64>{5});
}

// Status 12 opens on a vehicle tab; there a load-more sends nothing and pageNo never leaves 0.
void TstRealTimeOrdersController::vehicleTabsNeverPage()
{
    TestApp app;
    app.api.ok(listPath, {{u"orders"_s, orders({1}, u"V-01"_s)}, {u"vehicles"_s, QVariantList{}}});
    Board board(app, Page::RealTimeOrders, opening(12));
    QTRY_COMPARE(board.controller.loadState(), LoadState::Success);
    QVERIFY(app.startsNoRequest([&] { board.controller.fetchData(false); }));
    QCOMPARE(board.controller.pageNo(), 0);
}

void TstRealTimeOrdersController::answerWithoutOrdersIsAnError()
{
    TestApp app;
    app.api.once(listPath, ApiAnswer::ok({{u"orders"_s, orders({1, 2})}}));
    // After the first answer, every answer has a total but no orders key.
    app.api.ok(listPath, {{u"total"_s, 3}});
    Board board(app, Page::RealTimeOrders, opening(0));
    QTRY_COMPARE(ids(board.controller.currentList()), (QList<qint64>{1, 2}));
    // Declares the expected warning so it does not show up as unexpected test output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"without orders"_s));
    board.controller.fetchData(true);
    QTRY_COMPARE(board.controller.loadState(), LoadState::Error);
    // The rows from the earlier load stay in place after the failed reload.
    QCOMPARE(ids(board.controller.currentList()), (QList<qint64>{1, 2}));
}

void TstRealTimeOrdersController::lateAnswerOfAnotherTabIsDropped()
{
    TestApp app;
    // 台面订单's answer is slow; the user moves on to 配送异常 meanwhile.
    app.api.once(listPath, ApiAnswer::ok({{u"orders"_s, orders({1, 2})}}).after(300));
    app.api.ok(listPath, {{u"orders"_s, orders({7})}});
    Board board(app, Page::RealTimeOrders, opening(0));
    // Index 2 of the pending tabs is 配送异常, which sends status 5.
    board.controller.onPageChanged(2);
    QCOMPARE(board.controller.status(), 5);
    QTRY_COMPARE(ids(board.controller.currentList()), QList<qint64>{7});
    // Waits until the delayed answer has really been delivered, so the checks below see its
    // effect, if any.
    QTRY_COMPARE(app.api.pendingAnswers(), 0);
    QVERIFY(app.waitAnswered(listPath, 2));
    QCOMPARE(ids(board.controller.currentList()), QList<qint64>{7});
    // The late answer fills neither the current list nor the list of the tab that asked for it.
    QVERIFY(ids(board.controller.list(OrderStatus::pending)).isEmpty());
    QCOMPARE(board.controller.loadState(), LoadState::Success);
}

// Arrived vehicles' banners come first, each group keeping the answer's order. Cards follow the
// banner order and group rows by vehicleName, e.g. ZB-B holds orders 2 and 5. A repeated name
// keeps its first place but takes the later banner's data (vehicleId 9). Orders with no banner
// come after, and an order with no vehicle gets a card with an empty name.
void TstRealTimeOrdersController::bannersAndCards_data()
{
    QTest::addColumn<QVariantMap>("answer");
    QTest::addColumn<QStringList>("banners");
    // Each card: its vehicle name and the ids of its orders.
    QTest::addColumn<QStringList>("cards");

    // Order 5 repeats ZB-B after the others, so its card must gather rows that are not next to
    // each other.
    QVariantList list = orders({1}, u"ZB-A"_s) + orders({2}, u"ZB-B"_s) + orders({3}, u"ZB-C"_s) +
                        orders({4}, u"ZB-D"_s) + orders({5}, u"ZB-B"_s);
    QTest::newRow("arrived first, answer order kept")
        << QVariantMap{{u"orders"_s, list},
                       {u"vehicles"_s, QVariantList{banner(1, u"ZB-A"_s, false), banner(2, u"ZB-B"_s, true),
                                                    banner(3, u"ZB-C"_s, false), banner(4, u"ZB-D"_s, true)}}}
        << QStringList{u"ZB-B"_s, u"ZB-D"_s, u"ZB-A"_s, u"ZB-C"_s}
        << QStringList{u"ZB-B:2,5"_s, u"ZB-D:4"_s, u"ZB-A:1"_s, u"ZB-C:3"_s};
    QTest::newRow("a repeated name keeps its place, takes the later banner")
        << QVariantMap{{u"orders"_s, orders({1}, u"ZB-A"_s)},
                       {u"vehicles"_s, QVariantList{banner(1, u"ZB-A"_s, false), banner(2, u"ZB-B"_s, false),
                                                    banner(9, u"ZB-A"_s, false)}}}
        << QStringList{u"ZB-A#9"_s, u"ZB-B#2"_s} << QStringList{u"ZB-A:1"_s, u"ZB-B:"_s};
    QTest::newRow("no vehicles: orders under their vehicle, no banner")
        << QVariantMap{{u"orders"_s, orders({1, 2}, u"ZB-A"_s)}} << QStringList{}
        << QStringList{u"ZB-A:1,2"_s};
    QTest::newRow("an order without a banner comes last")
        << QVariantMap{{u"orders"_s, orders({1}, u"ZB-X"_s) + orders({2}, u"ZB-A"_s) + orders({3})},
                       {u"vehicles"_s, QVariantList{banner(1, u"ZB-A"_s, false)}}}
        << QStringList{u"ZB-A"_s} << QStringList{u"ZB-A:2"_s, u"ZB-X:1"_s, u":3"_s};
    QTest::newRow("banners without any order: no cards")
        << QVariantMap{{u"orders"_s, QVariantList{}},
                       {u"vehicles"_s, QVariantList{banner(1, u"ZB-A"_s, true)}}}
        << QStringList{u"ZB-A"_s} << QStringList{};
}

// Status 13 opens on 在途中, a vehicle tab, where banners and cards are built.
void TstRealTimeOrdersController::bannersAndCards()
{
    QFETCH(QVariantMap, answer);
    QFETCH(QStringList, banners);
    QFETCH(QStringList, cards);
    TestApp app;
    app.api.ok(listPath, answer);
    Board board(app, Page::RealTimeOrders, opening(13));
    QAbstractItemModelTester tester(board.controller.vehicleCards());
    QTRY_COMPARE(board.controller.loadState(), LoadState::Success);

    QStringList names;
    for (const VehicleStateModel &b : board.controller.vehicleStates()) {
        const QString name = b.vehicleName.value_or(QString());
        // A name found as-is in the expected list is compared plainly; any other gets #vehicleId
        // added, so a row such as ZB-A#9 pins which banner won.
        names.append(banners.contains(name) ? name : name + u"#"_s + QString::number(*b.vehicleId));
    }
    QCOMPARE(names, banners);
    QStringList shown;
    for (const VehicleCardModel::Card &card : board.controller.vehicleCards()->cards()) {
        QStringList rows;
        // Card rows are row indexes into the current list and are mapped back to order ids here.
        for (int row : card.rows)
            rows.append(QString::number(*board.controller.currentList()->at(row).id));
        shown.append(card.vehicleName + u":"_s + rows.join(u','));
    }
    QCOMPARE(shown, cards);
}

// Per status: the card's button text, the page its tap opens (empty means none) and the card parts
// shown. E.g. 2 opens ConfirmDialog, while -1 and 22 have no button at all.
void TstRealTimeOrdersController::cardsPerTab_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("仓内准备") << -1 << QString() << QString() << QStringList{};
    QTest::newRow("台面订单") << 0 << u"派单"_s << viewOf(Page::DispatchOrder)
                              << QStringList{u"divider"_s, u"community"_s};
    QTest::newRow("配送异常") << 5 << u"改派"_s << viewOf(Page::DispatchOrder) << QStringList{u"divider"_s};
    QTest::newRow("位置异常") << 6 << u"派单"_s << viewOf(Page::DispatchOrder) << QStringList{u"divider"_s};
    QTest::newRow("骑手待取货") << 1 << u"改派"_s << viewOf(Page::DispatchOrder) << QStringList{u"divider"_s};
    QTest::newRow("骑手配送中") << 2 << u"重回台面"_s << u"ConfirmDialog"_s << QStringList{u"divider"_s};
    QTest::newRow("接力中") << 15 << u"改派"_s << viewOf(Page::SelectButler)
                            << QStringList{u"divider"_s, u"butler"_s};
    QTest::newRow("第三方已到店") << 22 << QString() << QString() << QStringList{u"divider"_s};
    QTest::newRow("车待取货") << 10 << u"改派"_s << viewOf(Page::DispatchOrder) << QStringList{};
    QTest::newRow("待装车") << 11 << u"改派"_s << viewOf(Page::DispatchOrder)
                            << QStringList{u"divider"_s, u"loader"_s};
    QTest::newRow("已装车") << 12 << u"改派"_s << viewOf(Page::SelectButler)
                            << QStringList{u"divider"_s, u"butler"_s};
    QTest::newRow("在途中") << 13 << u"改派"_s << viewOf(Page::SelectButler)
                            << QStringList{u"divider"_s, u"butler"_s, u"strip"_s};
    QTest::newRow("待接力") << 14 << u"改派"_s << viewOf(Page::SelectButler)
                            << QStringList{u"divider"_s, u"butler"_s, u"strip"_s};
}

// One order 41 under ZB-A is enough to build a card whose action carries that order.
void TstRealTimeOrdersController::cardsPerTab()
{
    QFETCH(int, status);
    QFETCH(QString, button);
    QFETCH(QString, opens);
    QFETCH(QStringList, parts);
    TestApp app;
    app.api.ok(listPath, {{u"orders"_s, orders({41}, u"ZB-A"_s)}});
    Board board(app, Page::RealTimeOrders, opening(status));
    QTRY_COMPARE(board.controller.currentList()->count(), 1);
    QCOMPARE(board.controller.actionText(), button);
    QStringList shown;
    const BoardCardParts shows = board.controller.cardParts();
    // Listed in alphabetical order, so `shown` comes out sorted and can be compared with `parts`
    // once that is sorted too.
    const std::pair<QString, bool> named[] = {{u"butler"_s, shows.butler},
                                              {u"community"_s, shows.community},
                                              {u"divider"_s, shows.divider},
                                              {u"loader"_s, shows.loader},
                                              {u"strip"_s, shows.strip}};
    for (const auto &[name, on] : named) {
        if (on)
            shown.append(name);
    }
    parts.sort();
    QCOMPARE(shown, parts);

    const int depth = app.navigator.depth();
    board.controller.tapAction(0);
    // With no button, tapping must push nothing, so the depth stays the same.
    if (opens.isEmpty()) {
        QCOMPARE(app.navigator.depth(), depth);
        return;
    }
    QCOMPARE(app.navigator.topPage(), opens);
    // Pushed pages other than the confirm dialog get the order as their model argument.
    if (opens != u"ConfirmDialog"_s) {
        const QVariant model = app.navigator.top()->arguments.value(u"model"_s);
        QCOMPARE(model.value<TaskModel>().id, 41);
    }
}

// An invalid QVariant in a row means the argument must be absent, since value() of a missing key
// returns an invalid QVariant. cancelThird is compared as a bool QVariant, so it must be present
// on every row.
void TstRealTimeOrdersController::detailArguments_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QVariant>("showRepair");
    QTest::addColumn<QVariant>("abnormal");
    QTest::addColumn<bool>("cancelThird");
    QTest::newRow("配送中 of the riders") << 2 << QVariant() << QVariant() << false;
    QTest::newRow("配送异常") << 5 << QVariant(true) << QVariant(true) << false;
    QTest::newRow("位置异常") << 6 << QVariant(false) << QVariant(false) << false;
    QTest::newRow("已装车") << 12 << QVariant(false) << QVariant() << false;
    QTest::newRow("待接单") << 20 << QVariant() << QVariant() << true;
    QTest::newRow("已接单") << 21 << QVariant() << QVariant() << true;
    QTest::newRow("已到店") << 22 << QVariant() << QVariant() << false;
}

void TstRealTimeOrdersController::detailArguments()
{
    QFETCH(int, status);
    QFETCH(QVariant, showRepair);
    QFETCH(QVariant, abnormal);
    QFETCH(bool, cancelThird);
    TestApp app;
    app.api.ok(listPath, {{u"orders"_s, orders({8, 9})}});
    Board board(app, Page::RealTimeOrders, opening(status));
    QTRY_COMPARE(board.controller.currentList()->count(), 2);
    // Row 1 is the second order, id 9.
    board.controller.goToDetail(1);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
    const QVariantMap arguments = app.navigator.top()->arguments;
    QCOMPARE(arguments.value(u"taskModel"_s).value<TaskModel>().id, 9);
    QCOMPARE(arguments.value(u"showRepair"_s), showRepair);
    QCOMPARE(arguments.value(u"abnormal"_s), abnormal);
    QCOMPARE(arguments.value(u"cancelThird"_s), QVariant(cancelThird));
    // Out of the list: nothing opens.
    board.controller.goToDetail(2);
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders, Page::OrderDetail}));
}

// Banner 501 carries a transfer task in extraData and banner 502 carries none; neither vehicle has
// arrived, so the cards keep the answer's order.
void TstRealTimeOrdersController::transferStripOpensItsPage()
{
    TestApp app;
    const QVariantMap task{{u"id"_s, 77}, {u"operationName"_s, u"王五"_s}, {u"toVehicleName"_s, u"ZB-C"_s}};
    app.api.ok(listPath, {{u"orders"_s, orders({1}, u"ZB-A"_s) + orders({2}, u"ZB-B"_s)},
                          {u"vehicles"_s,
                           QVariantList{banner(501, u"ZB-A"_s, false,
                                               {{u"extraData"_s, QVariantMap{{u"transferTask"_s, task}}}}),
                                        banner(502, u"ZB-B"_s, false)}}});
    Board board(app, Page::RealTimeOrders, opening(13));
    QTRY_COMPARE(board.controller.vehicleCards()->count(), 2);

    // A card whose banner has a transfer task opens its modify page with that task (id 77).
    board.controller.modifyTransfer(0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::TransferTaskModify));
    QCOMPARE(app.navigator.top()->arguments.value(u"transferTask"_s).value<TransferTask>().id, 77);
    // Going back first makes the second tap start from the board again.
    app.navigator.back();

    // Without a task, the record page opens with that card's vehicle id.
    board.controller.modifyTransfer(1);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::RecordTransfer));
    QCOMPARE(app.navigator.top()->arguments.value(u"currentVehicleId"_s).toLongLong(), 502);
}

// The transfer pages and the scan reload on any result. The detail, dispatch and butler pages
// reload only on true. Six pages times three results give 18 rows, e.g. DispatchOrder false does
// not reload, CodeScan with no result does.
void TstRealTimeOrdersController::reloadRules_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<bool>("reloads");
    const QVariant none;
    for (const Page page : {Page::OrderDetail, Page::DispatchOrder, Page::SelectButler,
                            Page::TransferTaskModify, Page::RecordTransfer, Page::CodeScan}) {
        const bool always =
            page == Page::TransferTaskModify || page == Page::RecordTransfer || page == Page::CodeScan;
        // The detail closes with true once it changed the order (dispatched, picked up, cancelled).
        const bool onTrue =
            page == Page::DispatchOrder || page == Page::SelectButler || page == Page::OrderDetail;
        QTest::addRow("%s true", qPrintable(viewOf(page))) << page << QVariant(true) << (always || onTrue);
        QTest::addRow("%s false", qPrintable(viewOf(page))) << page << QVariant(false) << always;
        QTest::addRow("%s nothing", qPrintable(viewOf(page))) << page << none << always;
    }
}

// Status 14 opens on 待接力, whose banners and cards give the dispatch, butler and transfer actions
// something to act on.
void TstRealTimeOrdersController::reloadRules()
{
    QFETCH(Page, page);
    QFETCH(QVariant, result);
    QFETCH(bool, reloads);
    TestApp app;
    const QVariantMap task{{u"id"_s, 77}};
    app.api.ok(listPath, {{u"orders"_s, orders({1}, u"ZB-A"_s)},
                          {u"vehicles"_s,
                           QVariantList{banner(501, u"ZB-A"_s, false,
                                               {{u"extraData"_s, QVariantMap{{u"transferTask"_s, task}}}}),
                                        banner(502, u"ZB-B"_s, false)}}});
    Board board(app, Page::RealTimeOrders, opening(14));
    QTRY_COMPARE(board.controller.loadState(), LoadState::Success);
    // Waiting for exactly one request means the only later request can be the reload.
    QTRY_COMPARE(app.api.count(listPath), 1);

    if (page == Page::OrderDetail)
        board.controller.goToDetail(0);
    else if (page == Page::DispatchOrder)
        board.controller.dispatchOrder(0);
    else if (page == Page::SelectButler)
        board.controller.rebindButler(0);
    else if (page == Page::TransferTaskModify)
        board.controller.jumpTransferModify(TransferTask{});
    else if (page == Page::RecordTransfer)
        board.controller.transferRecord(502);
    else
        board.controller.openScan();
    QCOMPARE(app.navigator.topPage(), viewOf(page));
    if (reloads) {
        QVERIFY(app.navigator.back(result));
        QVERIFY(app.api.waitFor(listPath, 2));
        QCOMPARE(app.api.last(listPath).param(u"pageNo"_s), u"0"_s);
        // The reload restarts from page 0 on the same tab.
        QCOMPARE(app.api.last(listPath).param(u"status"_s), u"14"_s);
    } else {
        // Fails if closing the page sends any request.
        QVERIFY(app.startsNoRequest([&] { return app.navigator.back(result); }));
    }

    // The search is not awaited.
    board.controller.openSearch();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::SearchPage));
    // No onResult is set, so closing the search page can never trigger a reload.
    QVERIFY(!app.navigator.top()->onResult);
}

// The counter call is refused once with code 1 and then accepted. The list answers [31,32] first
// and [32] after that, so only a reload after the accepted call changes the rows.
void TstRealTimeOrdersController::returnToTheCounter()
{
    TestApp app;
    app.api.once(listPath, ApiAnswer::ok({{u"orders"_s, orders({31, 32})}}));
    app.api.ok(listPath, {{u"orders"_s, orders({32})}});
    app.api.once(DispatchOrderController::counterPath, ApiAnswer::code(1, u"订单不存在"_s));
    app.api.ok(DispatchOrderController::counterPath);
    Board board(app, Page::RealTimeOrders, opening(2));
    QTRY_COMPARE(board.controller.currentList()->count(), 2);

    // Cancelled: nothing sent.
    board.controller.rebindRider(0);
    // The confirm dialog's title names the order by its title, here 单31.
    QCOMPARE(handleOf<QObject>(app.navigator)->property("title").toString(), u"确认要将 单31 派回台面？"_s);
    // Answering no must send nothing and pop only the dialog.
    QVERIFY(app.startsNoRequest([&] { answerTopDialog(app.navigator, false); }));
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders}));

    // Refused: the board stays as it is.
    board.controller.rebindRider(0);
    answerTopDialog(app.navigator, true);
    QVERIFY(app.api.waitFor(DispatchOrderController::counterPath));
    // Waiting for the refusal's toast while watching requests shows the refusal reloads nothing.
    QVERIFY(app.startsNoRequest(
        [&] { return QTest::qWaitFor([&] { return app.toasts.contains(u"订单不存在"_s); }); }));

    board.controller.rebindRider(0);
    answerTopDialog(app.navigator, true);
    QVERIFY(app.api.waitFor(DispatchOrderController::counterPath, 2));
    const RecordedRequest sent = app.api.last(DispatchOrderController::counterPath);
    // The second confirm sends order 31 with notAutoDispatchTo set to 1.
    QCOMPARE(sent.param(u"orderId"_s), u"31"_s);
    QCOMPARE(sent.param(u"notAutoDispatchTo"_s), u"1"_s);
    // After the accepted call, the board reloads from page 0, and the stack returns to the board
    // with no dialog left.
    QVERIFY(app.api.waitFor(listPath, 2));
    QCOMPARE(app.api.last(listPath).param(u"pageNo"_s), u"0"_s);
    QTRY_COMPARE(ids(board.controller.currentList()), QList<qint64>{32});
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders}));
}

STATION_TEST_MAIN(TstRealTimeOrdersController)
#include "tst_real_time_orders_controller.moc"
