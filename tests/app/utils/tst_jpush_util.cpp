/*
 * Tests the push glue (JpushUtil) against a TestApp that has a fake push client, a fake API server
 * and a navigator. The tests check what setup it hands the push client and when the "rid" header
 * starts going out with requests. They also check how a tapped notification's extras.orderIds
 * becomes one order-detail request, and when the detail page is or is not pushed. Other tests
 * cover received notifications against the open dashboard, badge clearing, and what the log shows
 * per build kind. Each test builds its own TestApp, and every push-delivering test calls
 * jpushUtil.init() before the push arrives.
 */
#include "app/modules/statistics/controllers/statistics_controller.h"
#include "app/data/models/task_model.h"
#include "app/utils/http_util.h"
#include "app/utils/jpush_util.h"
#include "app/modules/shared/history_counts.h"
#include "app/utils/order_detail_opener.h"
#include "support/message_log.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Plays the dashboard's controller, which belongs to a later page.
QVariantMap tapped(const QVariant &orderIds)
{
    // Builds a map shaped like a tapped push, with extras.orderIds holding whatever variant is
    // given, so rows can pass text or a plain number.
    return {{u"title"_s, u"新订单"_s}, {u"extras"_s, QVariantMap{{u"orderIds"_s, orderIds}}}};
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows QFETCH reads in the
// slot of the same name.
class TstJpushUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersWithTheService_data();
    void registersWithTheService();
    void openedNotificationLoadsFirstOrder_data();
    void openedNotificationLoadsFirstOrder();
    void openedNotificationPushesDetailOnSuccessOnly_data();
    void openedNotificationPushesDetailOnSuccessOnly();
    void openedNotificationAnsweredAfterSignOutOpensNothing();
    void pushThatStartedTheAppOpensWithTheStoredSession();
    void receivedNotificationReloadsDashboardOnlyWhenRegistered();
    void clearBadgeSetsZeroEveryTime();
    // Reuses the registration rows, so the console test runs once per build kind.
    void consoleShowsPayloadsInDevelopmentOnly_data() { registersWithTheService_data(); }
    void consoleShowsPayloadsInDevelopmentOnly();
};

void TstJpushUtil::registersWithTheService_data()
{
    QTest::addColumn<QString>("packageName");
    // The kind is stored as an int and turned back with BuildKind(kind) where it is used.
    QTest::addColumn<int>("kind");
    QTest::newRow("development") << u"com.station.master.dev"_s << int(BuildKind::Development);
    QTest::newRow("production") << u"com.station.master"_s << int(BuildKind::Production);
}

void TstJpushUtil::registersWithTheService()
{
    QFETCH(QString, packageName);
    QFETCH(int, kind);

    TestApp app;
    app.userService.setPackageInfo({packageName, u"1.2.3"_s, u"45"_s});
    app.userService.init();
    app.env.setApiHost(app.api.origin());
    // The fake client reports this id through registrationIdReceived after init asks it to
    // register.
    app.pushClient.setServiceRegistrationId(u"1a0018970a5b3c2d4e6"_s);

    // A request sent before init proves that no "rid" header is attached while no registration id
    // is known.
    app.api.ok(u"/ping"_s);
    HttpUtil(&app.apiClient).post(u"/ping"_s, {}, &app.pushClient, [](const HttpUtil::Answer &) {});
    QVERIFY(app.api.waitFor(u"/ping"_s));
    QVERIFY(!app.api.last().hasHeader("rid"));

    QSignalSpy registered(&app.pushClient, &PushClient::registrationIdReceived);
    app.jpushUtil.init();
    const std::optional<PushClient::Setup> setup = app.pushClient.currentSetup();
    QVERIFY(setup);
    // Only the app key follows the build kind, while channel and flags are fixed.
    QCOMPARE(setup->appKey, pushAppKeyFor(BuildKind(kind)));
    QCOMPARE(setup->channel, u"theChannel"_s);
    QVERIFY(setup->production); // both kinds register as production
    QVERIFY(!setup->debug);
    QCOMPARE(app.pushClient.requestedPermissions(),
             PushClient::Alert | PushClient::Sound | PushClient::Badge);

    // The id arrives later; until then requests go without "rid".
    QVERIFY(!app.jpushUtil.pushRegistrationId());
    // Blocks until the fake client emits the id, and only after that does jpushUtil expose it.
    QVERIFY(registered.wait());
    QCOMPARE(app.jpushUtil.pushRegistrationId(), u"1a0018970a5b3c2d4e6"_s);
    HttpUtil(&app.apiClient).post(u"/ping"_s, {}, &app.pushClient, [](const HttpUtil::Answer &) {});
    // The count 2 waits for the second /ping, which is the one that carries the header.
    QVERIFY(app.api.waitFor(u"/ping"_s, 2));
    QCOMPARE(app.api.last().header("rid"), u"1a0018970a5b3c2d4e6"_s);
}

void TstJpushUtil::openedNotificationLoadsFirstOrder_data()
{
    QTest::addColumn<QVariantMap>("notification");
    QTest::addColumn<QString>("orderId"); // empty: nothing is requested

    QTest::newRow("two ids") << tapped(u"12,34"_s) << u"12"_s;
    QTest::newRow("one id") << tapped(u"12"_s) << u"12"_s;
    // Blanks around the first id are trimmed before it is checked.
    QTest::newRow("blanks around the id") << tapped(u" 12 ,34"_s) << u"12"_s;
    // An empty first id is not skipped in favour of 34, and nothing is sent.
    QTest::newRow("empty first id") << tapped(u",34"_s) << QString();
    QTest::newRow("empty text") << tapped(u""_s) << QString();
    // "12a" is rejected whole rather than read as 12.
    QTest::newRow("not a number") << tapped(u"12a,34"_s) << QString();
    // orderIds must be text, and an integer variant sends nothing.
    QTest::newRow("a number, not text") << tapped(12) << QString();
    QTest::newRow("no orderIds") << QVariantMap{{u"extras"_s, QVariantMap{{u"other"_s, u"1"_s}}}}
                                 << QString();
    QTest::newRow("no extras") << QVariantMap{{u"title"_s, u"新订单"_s}} << QString();
}

void TstJpushUtil::openedNotificationLoadsFirstOrder()
{
    QFETCH(QVariantMap, notification);
    QFETCH(QString, orderId);

    TestApp app;
    app.signIn(7, u"tok"_s);
    app.jpushUtil.init();
    // Every order lookup fails, so no page opens and only the outgoing form is inspected.
    app.api.fail(OrderDetailOpener::path, 1, u"订单不存在"_s);

    app.pushClient.openNotification(notification);
    // Requests go out in order: a second tap shows whether the first sent anything.
    app.pushClient.openNotification(tapped(u"999"_s));
    // For "two ids" two requests are awaited, 12 then 999; for a rejected row only the 999 request
    // arrives.
    QVERIFY(app.api.waitFor(OrderDetailOpener::path, orderId.isEmpty() ? 1 : 2));

    const QList<RecordedRequest> sent = app.api.requests(OrderDetailOpener::path);
    QCOMPARE(sent.size(), orderId.isEmpty() ? 1 : 2);
    if (!orderId.isEmpty())
        QCOMPARE(sent.first().form, (QVariantMap{{u"orderId"_s, orderId}}));
    QCOMPARE(sent.last().form, (QVariantMap{{u"orderId"_s, u"999"_s}}));
    // The request carries the signed-in user's id, 7, as the uid header.
    QCOMPARE(sent.first().header("uid"), u"7"_s);
}

void TstJpushUtil::openedNotificationPushesDetailOnSuccessOnly_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("toasts");

    // On success the pushed page's taskModel id, 12, comes from this body.
    const QVariantMap order{{u"id"_s, 12}, {u"taskStatus"_s, 2}, {u"orderNo"_s, u"A-12"_s}};
    QTest::newRow("loaded") << ApiAnswer::ok(order) << true << QStringList();
    // A refusal shows the server's message as the toast, while an HTTP 500 shows a generic
    // message.
    QTest::newRow("refused") << ApiAnswer::code(1, u"订单不存在"_s) << false << QStringList{u"订单不存在"_s};
    QTest::newRow("server error") << ApiAnswer::http(500) << false << QStringList{u"系统出现异常"_s};
}

void TstJpushUtil::openedNotificationPushesDetailOnSuccessOnly()
{
    QFETCH(ApiAnswer, answer);
    QFETCH(bool, opens);
    QFETCH(QStringList, toasts);

    TestApp app;
    app.signIn(7, u"tok"_s);
    app.navigator.offAll(Page::MainTab);
    app.jpushUtil.init();
    app.api.on(OrderDetailOpener::path, answer);

    QSignalSpy loading(&app.commonUtil, &CommonUtil::loadingVisibleChanged);
    app.pushClient.openNotification(tapped(u"12,34"_s));
    QVERIFY(app.api.waitFor(OrderDetailOpener::path));
    // The loading indicator may already have toggled by the time the request is seen, so either
    // its current state or a recorded change counts.
    QVERIFY(app.commonUtil.loadingVisible() || !loading.isEmpty());
    QTRY_VERIFY(!app.commonUtil.loadingVisible());

    if (opens) {
        QTRY_COMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::OrderDetail}));
        const QVariantMap arguments = app.navigator.top()->arguments;
        QCOMPARE(arguments.value(u"taskModel"_s).value<TaskModel>().id, 12);
        QVERIFY(arguments.value(u"orderDetail"_s).isValid());
        // Exactly two arguments reach the detail page, taskModel and orderDetail.
        QCOMPARE(arguments.size(), 2);
    } else {
        QTRY_COMPARE(app.toasts, toasts);
        QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    }
}

void TstJpushUtil::openedNotificationAnsweredAfterSignOutOpensNothing()
{
    TestApp app;
    app.signIn(7, u"tok"_s);
    app.navigator.offAll(Page::MainTab);
    app.jpushUtil.init();
    // The answer is held 300 ms so that sign-out can happen between request and answer.
    app.api.on(OrderDetailOpener::path, ApiAnswer::ok({{u"id"_s, 12}, {u"taskStatus"_s, 2}}).after(300));

    app.pushClient.openNotification(tapped(u"12"_s));
    QVERIFY(app.api.waitFor(OrderDetailOpener::path));
    // Signing out and moving to Login before the answer arrives is what must stop the detail from
    // opening.
    app.userService.clearLoginStorage();
    app.navigator.offAll(Page::Login);
    QVERIFY(app.waitAnswered(OrderDetailOpener::path)); // the late answer came, and was dropped
    QTRY_VERIFY(!app.commonUtil.loadingVisible());
    QCOMPARE(app.navigator.pages(), stackOf({Page::Login}));
}

// The push that started the app can come while the stored token is still
// being read: the detail opens once the session is back, not dropped as
// belonging to no session.
void TstJpushUtil::pushThatStartedTheAppOpensWithTheStoredSession()
{
    TestApp app;
    app.signIn(7, u"tok"_s);
    QVERIFY(app.settle());
    app.navigator.offAll(Page::MainTab);
    app.api.on(u"/order/detail"_s, ApiAnswer::ok({{u"id"_s, 12}, {u"taskStatus"_s, 2}}));
    // A second UserService over the same key-value and secure stores acts like a restarted app
    // that still has the session written by signIn.
    UserService restarted({&app.keyValueStore, &app.secureStore, nullptr, nullptr, nullptr});
    JpushUtil push(&app.pushClient, &app.apiClient, &app.navigator, &restarted);
    // Push is wired before the restarted service starts restoring, and the check below confirms
    // the tap lands mid-restore.
    push.init();
    restarted.init();
    QVERIFY(restarted.isRestoringSession());

    app.pushClient.openNotification(tapped(u"12"_s));
    // QTRY waits for the restore to finish and the detail to open on top of MainTab.
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::OrderDetail}));
    QCOMPARE(app.navigator.top()->arguments.value(u"taskModel"_s).value<TaskModel>().id, 12);
}

void TstJpushUtil::receivedNotificationReloadsDashboardOnlyWhenRegistered()
{
    TestApp app;
    app.jpushUtil.init();
    const QVariantMap notification{{u"title"_s, u"新订单"_s},
                                   {u"extras"_s, QVariantMap{{u"orderIds"_s, u"12"_s}}}};

    // The login page, the review page, a vehicle manager's pages: nothing happens.
    QVERIFY(app.startsNoRequest([&] {
        app.pushClient.deliverNotification(notification);
        app.pushClient.deliverMessage({{u"message"_s, u"hello"_s}});
    }));

    // While the dashboard lives, a notification reloads today's counts; a message does not.
    {
        // Scoped so the dashboard closes at the block's end, and opening it loads history once,
        // which is awaited and cleared.
        const auto dashboard = OpenedPage<StatisticsController>::mainTabPage(app);
        QVERIFY(app.api.waitFor(HistoryAnswer::path));
        app.api.clearRequests();
        app.pushClient.deliverNotification(notification);
        QVERIFY(app.api.waitFor(HistoryAnswer::path));
        // The reload asks for period 1.
        QCOMPARE(app.api.last(HistoryAnswer::path).param(u"period"_s), u"1"_s);
        QVERIFY(app.startsNoRequest([&] { app.pushClient.deliverMessage({{u"message"_s, u"hello"_s}}); }));
    }

    // Once it is gone, nothing.
    QVERIFY(app.startsNoRequest([&] { app.pushClient.deliverNotification(notification); }));
    // With the dashboard gone, only MainTab remains and the notification changes nothing.
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

void TstJpushUtil::clearBadgeSetsZeroEveryTime()
{
    TestApp app;
    // The badge starts at 5 so that the first clear shows a real change.
    app.pushClient.setBadge(5);
    app.jpushUtil.clearBadge();
    QCOMPARE(app.pushClient.badge(), 0);
    const int sets = app.pushClient.badgeSetCount();
    app.jpushUtil.clearBadge(); // already 0: set again all the same
    // The set count grows by one, so clearBadge never skips a badge that is already zero.
    QCOMPARE(app.pushClient.badgeSetCount(), sets + 1);
    QCOMPARE(app.pushClient.badge(), 0);
}

// A production build's console says a push came and of which type, never what it carried.
void TstJpushUtil::consoleShowsPayloadsInDevelopmentOnly()
{
    QFETCH(QString, packageName);
    QFETCH(int, kind);
    // Turns on info output for the push category so MessageLog can capture it.
    QLoggingCategory::setFilterRules(u"station.push.info=true"_s);
    MessageLog log("station.push");
    TestApp app;
    app.userService.setPackageInfo({packageName, u"1.2.3"_s, u"45"_s});
    app.userService.init();
    app.jpushUtil.init();
    // The payload carries a name and phone number that only a development build may print.
    app.pushClient.deliverMessage({{u"title"_s, u"张三 13900000000"_s}});
    // An id that is not a number sends no request, but the open is still logged.
    app.pushClient.openNotification(tapped(u"not a number"_s));
    QTRY_VERIFY(log.text().contains(u"push opened"_s));
    QVERIFY(log.text().contains(u"push message"_s));
    const bool development = BuildKind(kind) == BuildKind::Development;
    // The payload text and the title of the tapped push appear in the log only in development.
    QCOMPARE(log.text().contains(u"13900000000"_s), development);
    QCOMPARE(log.text().contains(u"新订单"_s), development);
}

STATION_TEST_MAIN(TstJpushUtil)
#include "tst_jpush_util.moc"
