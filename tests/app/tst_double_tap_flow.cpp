#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QJsonObject>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Requests the stand-in has answered, by "METHOD /path".
int requests(Flow &flow, const QString &key)
{
    return flow.standin.get(u"/standin/requests"_s)[key].toInt();
}

// A double tap on `item`: the first tap, then a second as soon as `closed`
// holds (what the first closed is gone, what lay beneath is on top), at the
// same point or where `second` says the finger lands. Then waits until the
// stack takes touches again.
bool doubleTap(Flow &flow, QQuickItem *item, const std::function<bool()> &closed,
               const std::function<QPoint()> &second = {})
{
    const QPoint at = flow.centreOf(item);
    flow.tapAt(at);
    if (!QTest::qWaitFor(closed))
        return false;
    flow.tapAt(second ? second() : at);
    return QTest::qWaitFor([&flow] { return flow.restingTop() != nullptr; });
}

bool stackIs(Flow &flow, const QStringList &pages)
{
    return flow.app->navigator.pages() == pages;
}

// Taps `name` on the resting top entry once it is there.
bool tapWhenShown(Flow &flow, const QString &name)
{
    return QTest::qWaitFor([&] { return flow.restingTop() && flow.find(name, flow.restingTop()); }) &&
           flow.tap(name);
}

} // namespace

// A confirm that closes a page, double-tapped through the whole app against
// the stand-in: the second tap lands neither on the page that leaves nor on
// the one it reveals, so the stack and the requests sent are those of one tap.
class TstDoubleTapFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boardConfirms();
    void logoutConfirm();
    void powerConfirm_data();
    void powerConfirm();
    void refusedLogin();
    void reviewRefresh();
};

void TstDoubleTapFlow::boardConfirms()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    const QStringList board = stackOf({Page::MainTab, Page::RealTimeOrders});
    const QString detail = u"POST /order/detail"_s;

    // 派单 on the counter tab: the dispatch page closes onto the board's cards.
    QVERIFY(flow.tap(u"cell-待处理订单-台面订单"_s));
    QTRY_VERIFY(stackIs(flow, board));
    QTRY_VERIFY(flow.restingTop() && flow.find(u"orderCard0"_s));
    flow.tapItem(flow.find(u"actionButton"_s, flow.find(u"orderCard0"_s)));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::DispatchOrder));
    QVERIFY(tapWhenShown(flow, u"riderRow0"_s));
    QVERIFY(flow.tap(u"dispatchButton"_s));
    if (QTest::qWaitFor([&] { return flow.app->navigator.topPage() == u"ReassignReasonPick"_s; }, 1000)) {
        QVERIFY(flow.tap(u"reason-1"_s));
        QVERIFY(flow.tap(u"reasonConfirm"_s));
    }
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_VERIFY(flow.restingTop());
    int details = requests(flow, detail);
    QVERIFY(doubleTap(flow, flow.find(u"confirmDialogConfirm"_s, flow.restingTop()),
                      [&] { return stackIs(flow, board); }));
    QCOMPARE(flow.app->navigator.pages(), board);
    QCOMPARE(requests(flow, u"POST /order/assignment"_s) + requests(flow, u"POST /order/reassignment"_s), 1);
    QCOMPARE(requests(flow, detail), details);

    // 自提完成 on an order's detail: the detail closes onto the board's cards.
    QVERIFY(tapWhenShown(flow, u"orderCard0"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));
    QVERIFY(tapWhenShown(flow, u"action-SelfPickFinish"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_VERIFY(flow.restingTop());
    details = requests(flow, detail);
    QVERIFY(doubleTap(flow, flow.find(u"confirmDialogConfirm"_s, flow.restingTop()),
                      [&] { return stackIs(flow, board); }));
    QCOMPARE(flow.app->navigator.pages(), board);
    QCOMPARE(requests(flow, u"POST /order/self_taken"_s), 1);
    QCOMPARE(requests(flow, detail), details);

    // 修改转移车辆 from the 在途中 tab: the change page closes onto the vehicles' orders.
    QVERIFY(flow.app->navigator.back());
    QVERIFY(flow.tap(u"cell-无人车订单-在途中"_s));
    QTRY_VERIFY(stackIs(flow, board));
    QVERIFY(tapWhenShown(flow, u"modifyButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::TransferTaskModify));
    QVERIFY(tapWhenShown(flow, u"tab1"_s));
    QTRY_VERIFY(flow.find(u"vehicleRow1"_s));
    QTRY_VERIFY(qFuzzyIsNull(flow.find(u"vehicleRow1"_s)->mapToScene({0, 0}).x()));
    QVERIFY(flow.tap(u"vehicleRow1"_s));
    QVERIFY(flow.tap(u"confirmButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_VERIFY(flow.restingTop());
    details = requests(flow, detail);
    const QString transfer = u"POST /shop/transfer_task/manual"_s;
    // The second tap lands on an order of a vehicle, as a tap that opens it would.
    QVERIFY(doubleTap(
        flow, flow.find(u"confirmDialogConfirm"_s, flow.restingTop()), [&] { return stackIs(flow, board); },
        [&] {
            return flow.find(u"vehicleOrderRow"_s)->mapToScene({30, 20}).toPoint();
        }));
    QCOMPARE(flow.app->navigator.pages(), board);
    QCOMPARE(requests(flow, transfer), 1);
    QCOMPARE(requests(flow, detail), details);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    flow.app->socketIoService.disconnect();
    QVERIFY(flow.settle());
}

void TstDoubleTapFlow::logoutConfirm()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QVERIFY(tapWhenShown(flow, u"logoutButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_VERIFY(flow.restingTop());
    const int logins = requests(flow, u"POST /login/login_with_verify_code"_s);
    const int codes = requests(flow, u"POST /login/get_verify_code_with_phone"_s);

    // The login page replaces the stack under the finger; its "登录" takes nothing.
    QVERIFY(doubleTap(
        flow, flow.find(u"confirmDialogConfirm"_s, flow.restingTop()),
        [&] { return stackIs(flow, stackOf({Page::Login})) && flow.find(u"loginButton"_s); },
        [&] { return flow.centreOf(flow.find(u"loginButton"_s)); }));
    QVERIFY(flow.sessionEnded());
    QCOMPARE(requests(flow, u"POST /user/logout"_s), 1);
    QCOMPARE(requests(flow, u"POST /login/login_with_verify_code"_s), logins);
    QCOMPARE(requests(flow, u"POST /login/get_verify_code_with_phone"_s), codes);
    QCOMPARE(flow.toasts.last(), u"退出登录"_s);
}

void TstDoubleTapFlow::powerConfirm_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("request");
    // 502 is off, 501 on.
    QTest::newRow("power on") << u"vehicleRow1"_s << u"POST /veh_manager/vehicle_open"_s;
    QTest::newRow("power off") << u"vehicleRow0"_s << u"POST /veh_manager/vehicle_close"_s;
}

void TstDoubleTapFlow::powerConfirm()
{
    QFETCH(QString, row);
    QFETCH(QString, request);
    Flow flow({u"--power-seconds"_s, u"3"_s});
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000007"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList}));
    QVERIFY(flow.tap(row));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ThirdVehicleInfo));
    QVERIFY(tapWhenShown(flow, u"powerButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_VERIFY(flow.restingTop());

    // The waiting sheet opens as the dialog leaves; the second tap does not dismiss it.
    const QStringList waiting =
        stackOf({Page::ThirdVehicleList, Page::ThirdVehicleInfo, u"PowerWaitingSheet"_s});
    QVERIFY(doubleTap(flow, flow.find(u"confirmDialogConfirm"_s, flow.restingTop()),
                      [&] { return stackIs(flow, waiting); }));
    QCOMPARE(flow.app->navigator.pages(), waiting);
    QCOMPARE(requests(flow, request), 1);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

// A page that stays when its request ends: the stand-in answers before the
// finger's second tap, which sends nothing more.
void TstDoubleTapFlow::refusedLogin()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.fillLogin(u"13800000001"_s, u"0000"_s));
    QTRY_VERIFY(flow.restingTop());
    const QString login = u"POST /login/login_with_verify_code"_s;
    QVERIFY(
        doubleTap(flow, flow.find(u"loginButton"_s), [&] { return flow.toasts.contains(u"验证码错误"_s); }));
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::Login}));
    QCOMPARE(requests(flow, login), 1);
    QVERIFY(flow.finish());
}

void TstDoubleTapFlow::reviewRefresh()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000002"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::InreviewPage}));
    QTRY_VERIFY(flow.restingTop() && flow.find(u"refreshButton"_s, flow.restingTop()));
    const QString review = u"POST /login/get_review_status"_s;
    QCOMPARE(requests(flow, review), 0);
    // The overlay the first tap showed goes once its answer is in.
    QVERIFY(doubleTap(flow, flow.find(u"refreshButton"_s),
                      [&] { return !flow.app->commonUtil.loadingVisible(); }));
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::InreviewPage}));
    QCOMPARE(requests(flow, review), 1);
    QVERIFY(flow.finish());
}

STATION_TEST_MAIN(TstDoubleTapFlow)
#include "tst_double_tap_flow.moc"
