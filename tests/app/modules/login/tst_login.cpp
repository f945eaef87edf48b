/*
 * Tests the login page end to end: the phone and code flags, the code request and its bizId, the
 * login request and where each answer leads, repeated-tap guards, the legal links, the shake that
 * opens the environment page, and a full sign-in against a StandinServer. LoginPage builds a
 * signed-out TestApp with a status bar and a shake detector on a manual clock, then opens the
 * login page with nothing under it. The tests fill the fields, prime the fake api per path and
 * call the controller. They then check the recorded request, the stack, toasts, the stored user,
 * the live channel, the next request's headers and the status bar style.
 */
#include "app/modules/login/controllers/login_controller.h"
#include "app/widgets/count_down_widget.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/shake_detector.h"
#include "platform/device/status_bar.h"
#include "app/modules/inreview_page/controllers/inreview_page_controller.h"
#include "support/channel_probe.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/standin_server.h"
#include "app/utils/http_util.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds the userInfo object a login answer carries. isInReview and isLimited are added only when
// given, so a row can test an absent flag apart from false.
QVariantMap userInfo(qint64 id, int userType, const QVariant &isInReview = {}, const QVariant &isLimited = {})
{
    QVariantMap info{{u"id"_s, id},
                     {u"name"_s, u"王站长"_s},
                     {u"mobile"_s, u"13800000001"_s},
                     {u"userType"_s, userType},
                     {u"token"_s, u"tok-login"_s},
                     {u"shopId"_s, 11},
                     {u"shopName"_s, u"望京站"_s}};
    if (isInReview.isValid())
        info.insert(u"isInReview"_s, isInReview);
    if (isLimited.isValid())
        info.insert(u"isLimited"_s, isLimited);
    return info;
}

// The login page on a signed-out app, as the splash page leaves it.
struct LoginPage
{
    TestApp app;
    StatusBar statusBar;
    ShakeDetector shake;
    // The shake detector's clock, advanced by hand in shakeOnce.
    qint64 now = 0;
    // Held through a unique_ptr so that reopen and the shake test can replace or drop the page
    // while the app lives on.
    std::unique_ptr<OpenedPage<LoginController>> opened;
    // Points at the controller inside opened and must be refreshed whenever opened changes.
    LoginController *controller = nullptr;

    LoginPage()
    {
        // The context holds these before the page opens, which reopen does last.
        app.context.setStatusBar(&statusBar);
        app.context.setShakeDetector(&shake);
        // With the sensor off and a manual clock, only feed produces shakes and timing depends
        // only on now.
        shake.setUseSensor(false);
        shake.setClock([this] { return now; });
        reopen();
    }
    // The login page anew, as a session's end builds it: the earlier one goes after.
    void reopen()
    {
        opened = std::make_unique<OpenedPage<LoginController>>(
            app, Page::Login, QVariantMap{}, OpenedPage<LoginController>::Options{.under = {}});
        controller = &opened->controller;
    }
    // Disconnects the live channel a stored session opened, before the member app is destroyed.
    ~LoginPage() { app.socketIoService.disconnect(); }

    // The default number contains blanks, which are stripped before sending; with the four-digit
    // code it enables login.
    void fill(const QString &phone = u"138 1234 5678"_s, const QString &code = u"1234"_s)
    {
        controller->setPhoneNum(phone);
        controller->setVerifyCode(code);
    }

    // Runs the code request to its end.
    bool requestCode()
    {
        bool ended = false;
        // The callback only marks the end; success or failure is checked by the callers where it
        // matters.
        controller->getVerifyCode([&](bool, const QString &) { ended = true; });
        // False if the request has not ended within 5 seconds.
        return QTest::qWaitFor([&] { return ended; }, 5000);
    }

    void shakeOnce()
    {
        // Advances the clock 600 ms before each sample of three times standard gravity on one
        // axis.
        now += 600;
        shake.feed(3 * ShakeDetector::standardGravity, 0, 0);
    }
};

} // namespace

class TstLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flags_data();
    void flags();
    void codeRequest_data();
    void codeRequest();
    void failedCodeRequestLeavesTheButtonReady();
    void bizIdBelongsToItsNumber();
    void login_data();
    void login();
    void loginIgnoresTapsWhileInFlight();
    void noLoginAfterTheReviewPage_data();
    void noLoginAfterTheReviewPage();
    void links();
    void shakeOpensTheEnvironmentPage();
    void productionBuildIgnoresShakes();
    void signsInAgainstTheStandin();
};

void TstLogin::flags_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("phoneValid");
    QTest::addColumn<bool>("canLogin");

    // The rows fix the rules: a valid number has 11 digits, with blanks ignored, and a second
    // digit of 2 fails. Login also needs a four-digit code; three digits are too few.
    QTest::newRow("empty") << u""_s << u""_s << false << false;
    QTest::newRow("valid number, no code") << u"138 1234 5678"_s << u""_s << true << false;
    QTest::newRow("valid number, three digits") << u"138 1234 5678"_s << u"123"_s << true << false;
    QTest::newRow("valid number and code") << u"138 1234 5678"_s << u"1234"_s << true << true;
    QTest::newRow("ten digits") << u"138 1234 567"_s << u"1234"_s << false << false;
    QTest::newRow("second digit 2") << u"128 1234 5678"_s << u"1234"_s << false << false;
}

void TstLogin::flags()
{
    QFETCH(QString, phone);
    QFETCH(QString, code);
    QFETCH(bool, phoneValid);
    QFETCH(bool, canLogin);

    // Whichever field changes last, the flags agree.
    LoginPage page;
    page.fill(phone, code);
    QCOMPARE(page.controller->isPhoneValid(), phoneValid);
    QCOMPARE(page.controller->canLogin(), canLogin);
    page.controller->setPhoneNum(phone);
    QCOMPARE(page.controller->isPhoneValid(), phoneValid);
    QCOMPARE(page.controller->canLogin(), canLogin);
}

void TstLogin::codeRequest_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("bizId");

    // A failed request keeps the earlier bizId, biz-old, and reports an empty id to the callback.
    QTest::newRow("status 0") << ApiAnswer::ok({{u"bizId"_s, u"biz-7"_s}}) << true << u"biz-7"_s;
    QTest::newRow("another status") << ApiAnswer::code(1, u"发送太频繁"_s) << false << u"biz-old"_s;
    QTest::newRow("no answer") << ApiAnswer::http(500) << false << u"biz-old"_s;
}

void TstLogin::codeRequest()
{
    QFETCH(ApiAnswer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, bizId);

    LoginPage page;
    page.fill();
    // once answers only the first request, giving a known earlier bizId; the row's answer then
    // serves the later request.
    page.app.api.once(LoginController::verifyCodePath, ApiAnswer::ok({{u"bizId"_s, u"biz-old"_s}}));
    QVERIFY(page.requestCode());
    page.app.api.on(LoginController::verifyCodePath, answer);

    int calls = 0;
    bool reported = false;
    QString reportedBizId;
    page.controller->getVerifyCode([&](bool success, const QString &id) {
        ++calls;
        reported = success;
        reportedBizId = id;
    });
    QTRY_COMPARE(calls, 1);
    QCOMPARE(reported, ok);
    // The callback receives the new id only on success.
    QCOMPARE(reportedBizId, ok ? bizId : QString());
    QCOMPARE(page.controller->bizId(), bizId);
    // The number goes without its blanks.
    QCOMPARE(page.app.api.last(LoginController::verifyCodePath).param(u"mobile"_s), u"13812345678"_s);
}

void TstLogin::failedCodeRequestLeavesTheButtonReady()
{
    // Both outcomes run in one test, each with a fresh page and a fresh button.
    for (bool fails : {true, false}) {
        LoginPage page;
        page.fill();
        if (fails)
            page.app.api.fail(LoginController::verifyCodePath, 1, u"发送失败"_s);
        else
            page.app.api.ok(LoginController::verifyCodePath, {{u"bizId"_s, u"biz-1"_s}});

        LoginFormCodeState button;
        // Manual ticks keep the countdown from advancing, so the text stays at its 60-second
        // start.
        button.setManualTicks(true);
        button.setAvailable(page.controller->isPhoneValid());
        // The button's tap calls the controller's requestCode, as the page wires it.
        QObject::connect(&button, &LoginFormCodeState::tapCallback, page.controller,
                         &LoginController::requestCode);
        button.tap();
        // The sending text shows at once, before any answer.
        QCOMPARE(button.text(), u"发送中..."_s);
        QVERIFY(page.app.api.waitFor(LoginController::verifyCodePath));
        // On success the button counts and stays sending and is not tappable; on failure both end
        // and the original label returns.
        QTRY_COMPARE(button.counting(), !fails);
        QTRY_COMPARE(button.sending(), !fails);
        if (fails) {
            QTRY_COMPARE(button.text(), u"获取验证码"_s);
            QVERIFY(button.tappable());
        } else {
            QCOMPARE(button.text(), u"已发送60s"_s);
            QVERIFY(!button.tappable());
        }
    }
}

// The identifier of a code goes with the number it was sent to, also when
// the answer comes after the number changed.
void TstLogin::bizIdBelongsToItsNumber()
{
    LoginPage page;
    page.fill();
    // The 100 ms delay lets the number change while the code request is still in flight.
    page.app.api.on(LoginController::verifyCodePath, ApiAnswer::ok({{u"bizId"_s, u"biz-1"_s}}).after(100));
    page.app.api.ok(LoginController::loginPath, {{u"userInfo"_s, userInfo(7, 4)}});
    bool ended = false;
    page.controller->getVerifyCode([&](bool, const QString &) { ended = true; });
    QVERIFY(page.app.api.waitFor(LoginController::verifyCodePath));
    page.controller->setPhoneNum(u"138 1234 5679"_s);
    QTRY_VERIFY(ended);
    // The id arrived for the number ending 5678 while 5679 is typed, so bizId reads empty.
    QCOMPARE(page.controller->bizId(), QString());
    page.controller->setPhoneNum(u"138 1234 5678"_s);
    // Typing the original number back brings its id back.
    QCOMPARE(page.controller->bizId(), u"biz-1"_s);
    page.controller->setPhoneNum(u"138 1234 5679"_s);
    // Logging in with a number the code was not sent to sends an empty bizId.
    page.controller->doLoginWithVerifyCode();
    QVERIFY(page.app.api.waitFor(LoginController::loginPath));
    QCOMPARE(page.app.api.last(LoginController::loginPath).param(u"mobile"_s), u"13812345679"_s);
    QCOMPARE(page.app.api.last(LoginController::loginPath).param(u"bizId"_s), QString());
}

void TstLogin::login_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("toasts");

    // none marks rows where no toast is expected.
    const QStringList none;
    // HttpUtil shows the envelope's message; the page's own toast reads "msg"
    // from the answer's data, which these answers do not carry.
    QTest::newRow("status 0, station manager")
        << ApiAnswer::ok({{u"userInfo"_s, userInfo(7, 4, {}, false)}}) << Page::MainTab << true << none;
    QTest::newRow("status 0, vehicle manager")
        << ApiAnswer::ok({{u"userInfo"_s, userInfo(7, 7)}}) << Page::ThirdVehicleList << true << none;
    QTest::newRow("status 0, under review")
        << ApiAnswer::ok({{u"userInfo"_s, userInfo(7, 4, true)}}) << Page::InreviewPage << true << none;
    QTest::newRow("status 0, review ended")
        << ApiAnswer::ok({{u"userInfo"_s, userInfo(7, 4, false)}}) << Page::MainTab << true << none;
    // Code 1003 leads to the review page without storing a session, and the envelope's message
    // becomes the toast.
    QTest::newRow("1003, under review") << ApiAnswer::code(1003, u"账号审核中"_s) << Page::InreviewPage
                                        << false << QStringList{u"账号审核中"_s};
    QTest::newRow("another code") << ApiAnswer::code(1005, u"验证码错误"_s) << Page::Login << false
                                  << QStringList{u"验证码错误"_s};
    // A dropped connection shows a generic error toast and stays on Login.
    QTest::newRow("no answer") << ApiAnswer::dropped() << Page::Login << false << QStringList{u"未知错误"_s};
    // An ok answer missing userInfo, or only its token in the next row, is treated as a server
    // error and stores nothing.
    QTest::newRow("status 0 without userInfo")
        << ApiAnswer::ok() << Page::Login << false << QStringList{u"服务器错误"_s};
    QVariantMap noToken = userInfo(7, 4);
    noToken.remove(u"token"_s);
    QTest::newRow("status 0 without token")
        << ApiAnswer::ok({{u"userInfo"_s, noToken}}) << Page::Login << false << QStringList{u"服务器错误"_s};
}

void TstLogin::login()
{
    QFETCH(ApiAnswer, answer);
    QFETCH(Page, page);
    QFETCH(bool, stored);
    QFETCH(QStringList, toasts);

    LoginPage login;
    // Vehicle features start off, so a stored session can be seen switching them on.
    login.app.env.setVehicleEnabled(false);
    login.app.api.ok(LoginController::verifyCodePath, {{u"bizId"_s, u"biz-9"_s}});
    login.fill();
    // The code request comes first, so that the login carries bizId biz-9.
    QVERIFY(login.requestCode());
    login.app.api.on(LoginController::loginPath, answer);

    login.controller->doLoginWithVerifyCode();
    // isLoggingIn turning false marks the login answer as handled, whatever the outcome.
    QTRY_VERIFY(!login.controller->isLoggingIn());

    const RecordedRequest sent = login.app.api.last(LoginController::loginPath);
    QCOMPARE(sent.param(u"mobile"_s), u"13812345678"_s);
    QCOMPARE(sent.param(u"bizId"_s), u"biz-9"_s);
    QCOMPARE(sent.param(u"code"_s), u"1234"_s);

    QCOMPARE(login.app.navigator.pages(), stackOf({page}));
    QCOMPARE(login.app.toasts, toasts);

    const std::optional<UserModel> user = login.app.userService.currentUser();
    // A stored session means a current user with a token; in that case the live channel opens with
    // uid 7 and that token, and the status bar turns dark.
    QCOMPARE(bool(user && user->token), stored);
    const ChannelProbe channel = ChannelProbe::of(login.app.socketIoService);
    QCOMPARE(channel.opened, stored);
    QCOMPARE(login.statusBar.style(), stored ? StatusBar::Style::Dark : StatusBar::Style::Light);
    if (stored) {
        QCOMPARE(user->id, 7);
        QCOMPARE(channel.uid, u"7"_s);
        QCOMPARE(channel.token, u"tok-login"_s);
        QVERIFY(login.app.env.isVehicleEnabled());
        // The review state is stored, for the next cold start.
        QCOMPARE(login.app.userService.isInReview(), page == Page::InreviewPage);
    }
    // A 1003 refusal clears both fields before leaving for the review page.
    if (page == Page::InreviewPage && !stored) {
        QCOMPARE(login.controller->phoneNum(), QString());
        QCOMPARE(login.controller->verifyCode(), QString());
    }

    // The next request carries the session headers only when one was stored.
    login.app.api.ok(InreviewPageController::reviewStatusPath);
    login.app.api.clearRequests();
    // A bare HttpUtil post shows which headers the client adds from the stored session.
    HttpUtil(&login.app.apiClient)
        .post(QString::fromLatin1(InreviewPageController::reviewStatusPath), {}, login.controller, {});
    QVERIFY(login.app.api.waitFor(InreviewPageController::reviewStatusPath));
    const RecordedRequest next = login.app.api.last(InreviewPageController::reviewStatusPath);
    QCOMPARE(next.hasHeader("token"), stored);
    QCOMPARE(next.header("uid"), stored ? u"7"_s : QString());
}

void TstLogin::loginIgnoresTapsWhileInFlight()
{
    LoginPage page;
    page.fill();
    page.app.api.on(LoginController::loginPath, ApiAnswer::ok({{u"userInfo"_s, userInfo(7, 4)}}).after(100));
    page.controller->doLoginWithVerifyCode();
    // The flag is set right away, before the delayed answer, so the next two taps are dropped.
    QVERIFY(page.controller->isLoggingIn());
    page.controller->doLoginWithVerifyCode();
    page.controller->doLoginWithVerifyCode();
    QTRY_COMPARE(page.app.navigator.pages(), stackOf({Page::MainTab}));
    // Only the first tap's request went out.
    QCOMPARE(page.app.api.count(LoginController::loginPath), 1);

    // A refusal answers before a double tap's second tap, which sends nothing;
    // a tap after that sends again (a pale button reacts too).
    page.reopen();
    page.app.api.on(LoginController::loginPath, ApiAnswer::code(1005, u"验证码错误"_s));
    // Three digits make canLogin false, yet the tap still sends, as the request count of 2 below
    // shows; that count includes the request from the first part.
    page.controller->setVerifyCode(u"123"_s);
    QVERIFY(!page.controller->canLogin());
    page.controller->doLoginWithVerifyCode();
    QVERIFY(page.app.waitAnswered(LoginController::loginPath, 2));
    QVERIFY(!page.controller->isLoggingIn());
    // The refusal arrived within the double-tap window, so this tap is dropped.
    QVERIFY(page.app.startsNoRequest([&] { page.controller->doLoginWithVerifyCode(); }));
    QTest::qWait(BusyGuard::doubleTapMs());
    // After the window has passed, a tap sends a third request.
    page.controller->doLoginWithVerifyCode();
    QVERIFY(page.app.api.waitFor(LoginController::loginPath, 3));
}

void TstLogin::noLoginAfterTheReviewPage_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::newRow("1003") << ApiAnswer::code(1003, u"账号审核中"_s);
    QTest::newRow("signed in, under review") << ApiAnswer::ok({{u"userInfo"_s, userInfo(7, 4, true)}});
}

void TstLogin::noLoginAfterTheReviewPage()
{
    // The second tap of a double tap lands on the login page as it leaves:
    // after the answer that led away, taps send nothing (the fields are empty by now).
    QFETCH(ApiAnswer, answer);
    LoginPage page;
    page.fill();
    page.app.api.on(LoginController::loginPath, answer);
    page.controller->doLoginWithVerifyCode();
    QTRY_COMPARE(page.app.navigator.pages(), stackOf({Page::InreviewPage}));
    // Both a 1003 refusal and an in-review login leave the page; a later tap starts nothing and
    // the stack stays as it is.
    QVERIFY(page.app.startsNoRequest([&] { page.controller->doLoginWithVerifyCode(); }));
    QCOMPARE(page.app.navigator.pages(), stackOf({Page::InreviewPage}));
}

void TstLogin::links()
{
    LoginPage page;
    QList<QUrl> opened;
    page.app.launcher.setOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // Both legal links use https on one host, with their paths taken from the controller's
    // constants.
    QCOMPARE(LoginController::privacyUrl().scheme(), u"https"_s);
    QCOMPARE(LoginController::privacyUrl().path(), QString::fromLatin1(LoginController::privacyPath));
    QCOMPARE(LoginController::agreementUrl().path(), QString::fromLatin1(LoginController::agreementPath));
    QCOMPARE(LoginController::agreementUrl().host(), LoginController::privacyUrl().host());

    // launchUrl goes through the app launcher, whose opener here records the URL instead of
    // opening it.
    page.controller->launchUrl(LoginController::privacyUrl());
    QCOMPARE(opened, QList<QUrl>{LoginController::privacyUrl()});

    // A link nothing can open opens nothing and is reported.
    QTest::ignoreMessage(QtWarningMsg, "Could not launch nope://x");
    page.controller->launchUrl(QUrl(u"nope://x"_s));
    // Still one entry: the opener was not called for the nope scheme.
    QCOMPARE(opened.size(), 1);
}

void TstLogin::shakeOpensTheEnvironmentPage()
{
    LoginPage page;
    // A .dev package makes this a development build, which is the condition for listening to
    // shakes; init's callback signals that it has applied the package info.
    page.app.userService.setPackageInfo({u"com.station.master.dev"_s, u"1.2.3"_s, u"45"_s});
    bool ready = false;
    page.app.userService.init([&] { ready = true; });
    QTRY_VERIFY(ready);
    page.app.env.setApiHost(page.app.api.origin());

    // Calling configEnv twice still yields a single push per shake, as the two-page stack after
    // one shake shows.
    page.controller->configEnv();
    page.controller->configEnv(); // after a second login page's first frame
    QVERIFY(page.shake.isListening());
    page.shakeOnce();
    // The environment page is pushed over the login page.
    QCOMPARE(page.app.navigator.pages(), stackOf({Page::Login, Page::DevEnvConfig}));

    // Over the environment page shakes do nothing.
    QVERIFY(!page.shake.isListening());
    page.shakeOnce();
    QCOMPARE(page.app.navigator.depth(), 2);

    // Its back arrow puts a login page on top: shakes work again, once each.
    page.app.navigator.to(Page::Login);
    page.shakeOnce();
    QCOMPARE(page.app.navigator.pages(),
             stackOf({Page::Login, Page::DevEnvConfig, Page::Login, Page::DevEnvConfig}));

    // The stack replacement after a login ends listening for good.
    page.app.navigator.offAll(Page::MainTab);
    // Once the page is destroyed and its pointer cleared, the detector is no longer listening and
    // a shake changes nothing.
    page.opened.reset();
    page.controller = nullptr;
    QVERIFY(!page.shake.isListening());
    page.shakeOnce();
    QCOMPARE(page.app.navigator.pages(), stackOf({Page::MainTab}));
}

void TstLogin::productionBuildIgnoresShakes()
{
    LoginPage page; // the test app is a production build
    // TestApp's package info is not a development one, so configEnv does not start listening.
    QVERIFY(!page.app.userService.isDev());
    page.controller->configEnv();
    QVERIFY(!page.shake.isListening());
    page.shakeOnce();
    QCOMPARE(page.app.navigator.pages(), stackOf({Page::Login}));
    // The login page's status bar is white.
    QCOMPARE(page.statusBar.style(), StatusBar::Style::Light);
}

void TstLogin::signsInAgainstTheStandin()
{
    // The sample code is read from the server's own data file, so the test follows whatever code
    // that server accepts.
    QFile file(QStringLiteral(STANDIN_DIR "/data/login.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    const QString sampleCode = data.value(u"sampleCode"_s).toString();
    QVERIFY(!sampleCode.isEmpty());

    StandinServer standin;
    // On failure, the server's error text becomes the test message.
    QVERIFY2(standin.start(), qPrintable(standin.error()));
    LoginPage page;
    // From here on, api requests go to the local server.
    page.app.env.setApiHost(standin.baseUrl());
    const auto signIn = [&](const QString &phone, const QString &code) {
        // Typed by hand: longer than a double tap after the login before.
        QTest::qWait(BusyGuard::doubleTapMs());
        page.fill(phone, code);
        QVERIFY(page.requestCode());
        // A successful code request must have produced a bizId before login.
        QVERIFY(!page.controller->bizId().isEmpty());
        page.controller->doLoginWithVerifyCode();
        QTRY_VERIFY(!page.controller->isLoggingIn());
    };

    // Code 0000 is refused, so the login page stays.
    signIn(u"138 0000 0001"_s, u"0000"_s);
    QCOMPARE(page.app.navigator.pages(), stackOf({Page::Login}));
    // The server answers the number ending 0003 as under review, so the page leaves for the review
    // page.
    signIn(u"138 0000 0003"_s, sampleCode);
    QCOMPARE(page.app.navigator.pages(), stackOf({Page::InreviewPage}));

    // The previous page has left, so a fresh login page is opened for the next sign-in.
    page.reopen();
    // The number ending 0007 signs in as a vehicle manager and lands on the vehicle list.
    signIn(u"138 0000 0007"_s, sampleCode);
    QCOMPARE(page.app.navigator.pages(), stackOf({Page::ThirdVehicleList}));
    // The stand-in admits the signed-in user to the live channel.
    QVERIFY(page.app.socketIoService.socket());
    // Connecting can take a while, hence the 10-second timeout.
    QTRY_VERIFY_WITH_TIMEOUT(page.app.socketIoService.socket()->isConnected(), 10000);
}

STATION_TEST_MAIN(TstLogin)
#include "tst_login.moc"
