/*
 * Drives HttpUtil against local servers to pin down what each request sends and how each answer or
 * failure becomes a callback value, toasts and the loading overlay's state. Most tests build a
 * TestApp, whose ApiFixture serves the API host and whose toast list and CommonUtil record what
 * the user would see; run issues one GET or POST and blocks in a local event loop until the
 * callback fires or five seconds pass. The envelope rows map each server body to either a flat map
 * carrying a status field or an empty Answer, GET failures adding a ServerError toast before the
 * failure's own. Other tests cover session headers and their withdrawal across hosts and
 * redirects, ending the session on 1001 from the API host only, offline handling, size and time
 * bounds, form and JSON encoding, and what is printed under station.http for each build kind.
 */
#include "app/utils/http_util.h"
#include "app/utils/jpush_util.h"
#include "platform/network/reachability.h"
#include "support/message_log.h"
#include "support/stack_pages.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Outcome
{
    // Tells "callback never fired within the wait" apart from "fired with an empty Answer".
    bool called = false;
    // Holds a map on success; empty means the request failed.
    HttpUtil::Answer answer;
};

// Answers every request with a status line and headers at once, then one
// byte of the body every `everyMs`, never the whole of it.
class TricklingServer : public QTcpServer
{
public:
    explicit TricklingServer(int everyMs) : m_everyMs(everyMs)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Request bytes are read and dropped so the socket's input does not pile up.
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
                // Content-Length promises 100000 bytes and the body opens with '{', so the client
                // keeps waiting for a JSON answer that never completes.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Content-Length: 100000\r\n\r\n{");
                // Parented to the socket, so the timer is deleted with it when the connection
                // closes.
                auto *drip = new QTimer(socket);
                connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                drip->start(m_everyMs);
            }
        });
        // Listens on a free loopback port chosen by the system.
        listen(QHostAddress::LocalHost);
    }
    QString url(const QString &path) const { return u"http://127.0.0.1:%1%2"_s.arg(serverPort()).arg(path); }

private:
    int m_everyMs;
};

// TestApp is a production build; this makes it a development one.
void makeDevelopment(TestApp &app)
{
    // The ".dev" package name makes init choose a development build; the API host is then set back
    // to the fixture's origin so requests still reach it.
    app.userService.setPackageInfo({u"com.station.master.dev"_s, u"1.2.3"_s, u"45"_s});
    app.userService.init();
    app.env.setApiHost(app.api.origin());
}

} // namespace

class TstHttpUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sessionHeaders_data();
    void sessionHeaders();
    void ridOnceRegistered();
    void envelope_data();
    void envelope();
    void formatError_data();
    void formatError();
    void timeouts_data();
    void timeouts();
    void offlineSendsNothing_data();
    void offlineSendsNothing();
    void offlineReachesThisMachine();
    void loopbackHosts_data();
    void loopbackHosts();
    void overlappingRequestsShareTheOverlay();
    void fullUrlGoesToItsOwnHost();
    void sessionEndsOn1001FromTheApiHost();
    void sessionStaysOnTheApiHostAcrossRedirects();
    void signedOutLoginIsNotRepostedElsewhere();
    void lateSessionEndOfAnEarlierTokenIsIgnored();
    void formAndQueryEncoding();
    void jsonBodyKeepsOrderAndNulls();
    void boundedAnswers_data();
    void boundedAnswers();
    void consoleOfEachBuildKind_data();
    void consoleOfEachBuildKind();
    void maskedKeys_data();
    void maskedKeys();
    void closedContextDropsTheRequest();
    void origins_data();
    void origins();

private:
    // Collects what is printed under station.http for the console and formatError checks.
    std::unique_ptr<MessageLog> m_printed;
    Outcome run(const QByteArray &method, const QString &url, const QVariantMap &data = {},
                bool useLoading = false, HttpUtil *http = nullptr);
};

void TstHttpUtil::initTestCase()
{
    // Switches on station.http info messages so printed request lines can be captured.
    QLoggingCategory::setFilterRules(u"station.http.info=true"_s);
    m_printed = std::make_unique<MessageLog>("station.http", MessageLog::Forward::AllButInfo);
}

void TstHttpUtil::cleanupTestCase()
{
    m_printed.reset();
}

// Runs one request and waits for it; with no http given, a fresh HttpUtil on the current TestApp's
// API client is used, or a null client when there is none.
Outcome TstHttpUtil::run(const QByteArray &method, const QString &url, const QVariantMap &data,
                         bool useLoading, HttpUtil *http)
{
    Outcome outcome;
    HttpUtil own(TestApp::current() ? TestApp::current()->apiClient() : nullptr);
    HttpUtil &util = http ? *http : own;
    QEventLoop loop;
    // done records the answer and leaves the loop; it may run before exec, for example when
    // offline, which is why called is checked first.
    auto done = [&outcome, &loop](const HttpUtil::Answer &answer) {
        outcome.called = true;
        outcome.answer = answer;
        loop.quit();
    };
    // post takes its options by designated initializer, get takes useLoading positionally.
    if (method == "GET")
        util.get(url, data, this, done, useLoading);
    else
        util.post(url, data, this, done, {.useLoading = useLoading});
    // A five-second cap: if it fires first, called stays false and the caller's check fails.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!outcome.called)
        loop.exec();
    return outcome;
}

void TstHttpUtil::sessionHeaders_data()
{
    QTest::addColumn<bool>("withUser");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<bool>("sendsSession");
    // uid and token go only when the user has both an id and a token; an id alone sends neither.
    QTest::newRow("signed out") << false << false << false;
    QTest::newRow("id without token") << true << false << false;
    QTest::newRow("signed in") << true << true << true;
}

void TstHttpUtil::sessionHeaders()
{
    QFETCH(bool, withUser);
    QFETCH(bool, withToken);
    QFETCH(bool, sendsSession);
    TestApp app;
    if (withUser) {
        UserModel user;
        user.id = 42;
        if (withToken)
            user.token = u"tok-42"_s;
        app.userService.setCurrentUser(user);
    }
    app.api.ok(u"/a"_s);
    // Both methods must send the same fixed headers.
    for (const QByteArray method : {"GET", "POST"}) {
        QVERIFY(run(method, u"/a"_s).answer);
        const RecordedRequest sent = app.api.last(u"/a"_s);
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.header("app_name"), u"zembra_station_master"_s);
        QCOMPARE(sent.header("platform"), u"ios"_s);
        QCOMPARE(sent.header("version"), u"1.2.3.45"_s);
        // device is sent only when the user service knows a device model.
        QCOMPARE(sent.hasHeader("device"), !app.userService.deviceModel().isEmpty());
        // Even GET carries the form content type.
        QCOMPARE(sent.header("content-type"), u"application/x-www-form-urlencoded;charset=utf-8"_s);
        QCOMPARE(sent.hasHeader("uid"), sendsSession);
        QCOMPARE(sent.hasHeader("token"), sendsSession);
        if (sendsSession) {
            QCOMPARE(sent.header("uid"), u"42"_s);
            QCOMPARE(sent.header("token"), u"tok-42"_s);
        }
    }
}

void TstHttpUtil::ridOnceRegistered()
{
    TestApp app;
    app.api.ok(u"/a"_s);
    run("POST", u"/a"_s);
    // Before push registration no rid header is sent.
    QVERIFY(!app.api.last().hasHeader("rid"));

    // The push client is given an id; init starts registration, and registrationIdReceived is
    // awaited before the next request.
    app.pushClient.setServiceRegistrationId(u"rid-1"_s);
    QSignalSpy registered(&app.pushClient, &PushClient::registrationIdReceived);
    app.jpushUtil.init();
    QVERIFY(registered.wait());
    run("POST", u"/a"_s);
    QCOMPARE(app.api.last().header("rid"), u"rid-1"_s);
}

void TstHttpUtil::envelope_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<QVariant>("expected"); // the flat answer, or null
    QTest::addColumn<QStringList>("toasts");

    const QVariant none;
    // A row lists the toasts raised while reading the envelope and, when the request fails as a
    // whole, that failure's toast; the loop below adds ServerError for GET.
    struct Row
    {
        const char *name;
        ApiAnswer answer;
        QVariant expected;
        QStringList envelopeToasts;
        QString failureToast; // a transport failure (GET shows "ServerError" first)
    };
    // The rows encode the rules: code 0 gives data plus status 0; a missing, fractional,
    // out-of-range or text code gives status -1 and toasts msg or the generic server error; 200
    // and 30002 stay silent; any other code toasts msg; a data value that is not an object, a
    // non-object or non-JSON body, an HTTP error or a dropped connection give no answer.
    const QList<Row> rows{
        {"code 0 with data",
         ApiAnswer::ok({{u"a"_s, 1}}),
         QVariantMap{{u"a"_s, 1}, {u"status"_s, 0}},
         {},
         {}},
        {"missing code",
         ApiAnswer::json(QJsonObject{{u"data"_s, QJsonObject{}}}),
         QVariantMap{{u"status"_s, -1}},
         {u"服务器错误"_s},
         {}},
        {"missing code with msg",
         ApiAnswer::json(QJsonObject{{u"msg"_s, u"坏了"_s}}),
         QVariantMap{{u"status"_s, -1}},
         {u"坏了"_s},
         {}},
        {"200 no toast", ApiAnswer::code(200, u"ok"_s), QVariantMap{{u"status"_s, 200}}, {}, {}},
        {"30002 no toast", ApiAnswer::code(30002, u"hidden"_s), QVariantMap{{u"status"_s, 30002}}, {}, {}},
        {"other code with msg",
         ApiAnswer::code(7, u"余额不足"_s, {{u"b"_s, u"x"_s}}),
         QVariantMap{{u"b"_s, u"x"_s}, {u"status"_s, 7}},
         {u"余额不足"_s},
         {}},
        {"other code without msg", ApiAnswer::code(7), QVariantMap{{u"status"_s, 7}}, {u"服务器错误"_s}, {}},
        // Only a whole number in range is a code at all.
        {"fractional code",
         ApiAnswer::json(QJsonObject{{u"code"_s, 0.5}, {u"data"_s, QJsonObject{}}}),
         QVariantMap{{u"status"_s, -1}},
         {u"服务器错误"_s},
         {}},
        {"code beyond 32 bits",
         ApiAnswer::json(QJsonObject{{u"code"_s, qint64(4294967296)}}),
         QVariantMap{{u"status"_s, -1}},
         {u"服务器错误"_s},
         {}},
        {"code beyond 64 bits",
         ApiAnswer::raw(R"({"code":1e20,"msg":"大"})", "application/json"),
         QVariantMap{{u"status"_s, -1}},
         {u"大"_s},
         {}},
        {"code a text",
         ApiAnswer::raw(R"({"code":"0"})", "application/json"),
         QVariantMap{{u"status"_s, -1}},
         {u"服务器错误"_s},
         {}},
        {"1003 shows its message",
         ApiAnswer::code(1003, u"审核中"_s),
         QVariantMap{{u"status"_s, 1003}},
         {u"审核中"_s},
         {}},
        {"status inside data overwritten",
         ApiAnswer::ok({{u"status"_s, 9}}),
         QVariantMap{{u"status"_s, 0}},
         {},
         {}},
        {"data null",
         ApiAnswer::json(QJsonObject{{u"code"_s, 0}, {u"data"_s, QJsonValue::Null}}),
         QVariantMap{{u"status"_s, 0}},
         {},
         {}},
        {"data absent", ApiAnswer::json(QJsonObject{{u"code"_s, 0}}), QVariantMap{{u"status"_s, 0}}, {}, {}},
        {"data not an object",
         ApiAnswer::json(QJsonObject{{u"code"_s, 0}, {u"data"_s, QJsonArray{1}}}),
         none,
         {},
         u"未知错误"_s},
        {"data not an object after a failure code",
         ApiAnswer::json(QJsonObject{{u"code"_s, 5}, {u"msg"_s, u"错"_s}, {u"data"_s, u"x"_s}}),
         none,
         {u"错"_s},
         u"未知错误"_s},
        {"body an array", ApiAnswer::json(QJsonArray{1, 2}), none, {}, u"未知错误"_s},
        {"body not json", ApiAnswer::raw("<html>busy</html>", "text/html"), none, {}, u"未知错误"_s},
        {"http 500", ApiAnswer::http(500, R"({"code":0})"), none, {}, u"系统出现异常"_s},
        {"http 404", ApiAnswer::http(404), none, {}, u"系统出现异常"_s},
        {"dropped connection", ApiAnswer::dropped(), none, {}, u"未知错误"_s},
    };
    // Each row runs under both methods; for "http 404" under GET the toasts become ServerError
    // followed by the row's failure toast.
    for (const QByteArray method : {"POST", "GET"}) {
        for (const Row &row : rows) {
            QStringList toasts = row.envelopeToasts;
            if (!row.failureToast.isEmpty()) {
                if (method == "GET")
                    toasts << u"ServerError"_s;
                toasts << row.failureToast;
            }
            QTest::addRow("%s %s", method.constData(), row.name)
                << method << row.answer << row.expected << toasts;
        }
    }
}

void TstHttpUtil::envelope()
{
    QFETCH(QByteArray, method);
    QFETCH(ApiAnswer, answer);
    QFETCH(QVariant, expected);
    QFETCH(QStringList, toasts);
    TestApp app;
    app.api.on(u"/e"_s, answer);
    // useLoading is on, so every row also proves the overlay is down afterwards.
    const Outcome outcome = run(method, u"/e"_s, {}, true);
    QVERIFY(outcome.called);
    // A null expected stands for an empty Answer.
    QCOMPARE(outcome.answer.has_value(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(*outcome.answer, expected.toMap());
    // Toasts are compared in order, so an extra or reordered toast fails.
    QCOMPARE(app.toasts, toasts);
    QVERIFY(!app.commonUtil.loadingVisible());
}

// Each kind of failure keeps its own toast, also the kinds the network cannot
// produce here (a send time-out, a cancel) and the connect time-out where a
// stalled listener cannot be made.
void TstHttpUtil::formatError_data()
{
    QTest::addColumn<HttpUtil::ErrorKind>("kind");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("printed");
    using Kind = HttpUtil::ErrorKind;
    QTest::newRow("connect time-out") << Kind::ConnectTimeout << u"连接超时"_s << u"连接超时"_s;
    QTest::newRow("send time-out") << Kind::SendTimeout << u"请求超时"_s << u"请求超时"_s;
    QTest::newRow("receive time-out") << Kind::ReceiveTimeout << u"响应超时"_s << u"响应超时"_s;
    // Only a bad response prints the detail it was given, appended to its label.
    QTest::newRow("bad status") << Kind::BadResponse << u"系统出现异常"_s << u"出现异常HTTP status 500"_s;
    // Cancel shows one text and prints another.
    QTest::newRow("cancelled") << Kind::Cancel << u"请求已被取消"_s << u"请求取消"_s;
    QTest::newRow("other") << Kind::Unknown << u"未知错误"_s << u"未知错误"_s;
}

void TstHttpUtil::formatError()
{
    QFETCH(HttpUtil::ErrorKind, kind);
    QFETCH(QString, toast);
    QFETCH(QString, printed);
    TestApp app;
    // Shown first so the check below proves formatError takes the overlay down.
    app.commonUtil.showLoading();
    // Cleared so only the one printed line is compared.
    m_printed->clear();
    // Static: it takes the CommonUtil to report through, the kind and a detail text.
    HttpUtil::formatError(&app.commonUtil, kind, u"HTTP status 500"_s);
    QVERIFY(!app.commonUtil.loadingVisible());
    QCOMPARE(app.toasts, QStringList{toast});
    QCOMPARE(m_printed->lines(), QStringList{printed});
}

void TstHttpUtil::timeouts_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("toasts");
    QTest::newRow("post receive") << QByteArray("POST") << u"receive"_s << QStringList{u"响应超时"_s};
    QTest::newRow("get receive") << QByteArray("GET") << u"receive"_s
                                 << QStringList{u"ServerError"_s, u"响应超时"_s};
    QTest::newRow("post connect") << QByteArray("POST") << u"connect"_s << QStringList{u"连接超时"_s};
    QTest::newRow("get connect") << QByteArray("GET") << u"connect"_s
                                 << QStringList{u"ServerError"_s, u"连接超时"_s};
    // A refused connection is not a time-out and falls to the unknown-error toast.
    QTest::newRow("post refused") << QByteArray("POST") << u"refused"_s << QStringList{u"未知错误"_s};
}

void TstHttpUtil::timeouts()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, kind);
    QFETCH(QStringList, toasts);
    TestApp app;
    HttpUtil http(&app.apiClient);
    // 150 ms time-outs keep the rows quick.
    http.setConnectTimeout(150);
    http.setReceiveTimeout(150);

    StalledListener stalled;
    QString url = u"/slow"_s;
    if (kind == u"receive"_s) {
        // never() leaves the request unanswered, so the receive time-out is what ends it.
        app.api.on(url, ApiAnswer::never());
    } else if (kind == u"connect"_s) {
        // ok() false means no connect time-out can be produced here, and the row is skipped.
        if (!stalled.ok())
            QSKIP("cannot make a connect time-out on this machine");
        url = stalled.origin() + u"/slow"_s;
    } else {
        // Binds a free port and closes it at once, so connecting to it is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        url = u"http://127.0.0.1:%1/x"_s.arg(closed.serverPort());
        closed.close();
    }
    const Outcome outcome = run(method, url, {}, true, &http);
    QVERIFY(outcome.called);
    QVERIFY(!outcome.answer);
    QCOMPARE(app.toasts, toasts);
    QVERIFY(!app.commonUtil.loadingVisible());
}

void TstHttpUtil::offlineSendsNothing_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("useLoading");
    QTest::newRow("get with overlay") << QByteArray("GET") << true;
    QTest::newRow("post with overlay") << QByteArray("POST") << true;
    // The overlay goes even when another request showed it.
    QTest::newRow("post without overlay") << QByteArray("POST") << false;
}

void TstHttpUtil::offlineSendsNothing()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, useLoading);
    TestApp app;
    // Forces reachability to report no network.
    app.reachability.setOverride(false);
    // Already up, as if another request had shown it.
    app.commonUtil.showLoading();
    // A documentation address: a request that went out would time out with a toast of its own.
    const Outcome outcome = run(method, u"http://192.0.2.1/a"_s, {}, useLoading);
    QVERIFY(outcome.called);
    QVERIFY(!outcome.answer);
    // No request was started on the network at all.
    QCOMPARE(app.testNetwork.started(), 0);
    QVERIFY(!app.commonUtil.loadingVisible());
    QCOMPARE(app.toasts, QStringList{u"网络故障,请检查手机网络状况"_s});
}

// A server on this machine (the stand-in, the fixture) answers without a network.
void TstHttpUtil::offlineReachesThisMachine()
{
    TestApp app;
    app.reachability.setOverride(false);
    app.api.ok(u"/a"_s, {{u"x"_s, 1}});
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        const Outcome outcome = run(method, u"/a"_s, {}, true);
        QVERIFY(outcome.answer);
        QCOMPARE(outcome.answer->value(u"x"_s).toInt(), 1);
    }
    // Both requests reached the fixture despite the offline override.
    QCOMPARE(app.api.count(u"/a"_s), 2);
    QCOMPARE(app.toasts, QStringList());
}

void TstHttpUtil::loopbackHosts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("loopback");
    QTest::newRow("127.0.0.1") << u"http://127.0.0.1:3000/a"_s << true;
    QTest::newRow("127.8.9.10") << u"http://127.8.9.10/a"_s << true;
    QTest::newRow("::1") << u"http://[::1]:3000/a"_s << true;
    // Host names are compared without regard to case.
    QTest::newRow("localhost") << u"http://LocalHost:3000/a"_s << true;
    QTest::newRow("a private address") << u"http://192.168.1.2/a"_s << false;
    // A name that merely begins with localhost is not loopback.
    QTest::newRow("a name") << u"https://localhost.example.com/a"_s << false;
    // A relative URL has no host and so is not loopback.
    QTest::newRow("no host") << u"/a"_s << false;
}

void TstHttpUtil::loopbackHosts()
{
    QFETCH(QString, url);
    QFETCH(bool, loopback);
    Reachability reachability;
    // Offline only loopback hosts are reachable; with the override true every URL is.
    reachability.setOverride(false);
    QCOMPARE(reachability.reaches(QUrl(url)), loopback);
    reachability.setOverride(true);
    QVERIFY(reachability.reaches(QUrl(url)));
}

void TstHttpUtil::overlappingRequestsShareTheOverlay()
{
    TestApp app;
    // /fast answers after 20 ms and /slow after 150 ms.
    app.api.on(u"/fast"_s, ApiAnswer::ok().after(20));
    app.api.on(u"/slow"_s, ApiAnswer::ok().after(150));
    QSignalSpy overlay(&app.commonUtil, &CommonUtil::loadingVisibleChanged);
    int finished = 0;
    bool slowDone = false;
    // Each HttpUtil is a temporary gone at the end of its statement, yet both callbacks still run.
    HttpUtil(&app.apiClient)
        .post(u"/slow"_s, {}, this, [&](const HttpUtil::Answer &) { slowDone = true; }, {.useLoading = true});
    HttpUtil(&app.apiClient)
        .get(
            u"/fast"_s, {}, this, [&](const HttpUtil::Answer &) { ++finished; }, true);
    QVERIFY(app.commonUtil.loadingVisible());
    QCOMPARE(overlay.count(), 1); // shown once, not stacked
    QTRY_COMPARE(finished, 1);
    // The first to finish hides it, though the other still runs.
    QVERIFY(!app.commonUtil.loadingVisible());
    QVERIFY(!slowDone);
    QTRY_VERIFY(slowDone);
    QVERIFY(!app.commonUtil.loadingVisible());
}

void TstHttpUtil::fullUrlGoesToItsOwnHost()
{
    TestApp app;
    app.signIn(7, u"tok-7"_s);
    app.navigator.offAll(Page::MainTab);
    ApiFixture updateServer;
    // Code 1001, which from the API host would end the session.
    updateServer.fail(u"/version"_s, 1001, u"expired?"_s, {{u"v"_s, 2}});

    const Outcome outcome = run("GET", updateServer.url(u"/version?app=station"_s));
    // A full URL bypasses the API host entirely.
    QCOMPARE(app.api.count(), 0);
    QCOMPARE(updateServer.count(u"/version"_s), 1);
    const RecordedRequest sent = updateServer.last();
    QCOMPARE(sent.param(u"app"_s), u"station"_s);
    // Session and device headers stay off other hosts; app_name is still sent.
    QVERIFY(!sent.hasHeader("uid"));
    QVERIFY(!sent.hasHeader("token"));
    QVERIFY(!sent.hasHeader("device"));
    QCOMPARE(sent.header("app_name"), u"zembra_station_master"_s);
    // Another host cannot end the session.
    QCOMPARE(outcome.answer.value_or(QVariantMap{}).value(u"status"_s).toInt(), 1001);
    QVERIFY(app.userService.isSignedIn());
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    QCOMPARE(app.toasts, QStringList{u"expired?"_s});
}

void TstHttpUtil::sessionEndsOn1001FromTheApiHost()
{
    TestApp app;
    app.signIn(7, u"tok-7"_s);
    app.navigator.offAll(Page::MainTab);
    // A two-page stack that ending the session must replace with Login alone.
    app.navigator.to(Page::OrderDetail);
    app.api.fail(u"/order/detail"_s, 1001, u"token失效"_s);
    // A photo cached for this user, which ending the session must clear.
    app.imageCache.insert(QUrl(u"https://img.example/photo.png"_s), QByteArray("\x89PNG photo"), "image/png");

    // A live channel to a real socket.io server, signed in as the same user.
    StandinServer standin({u"--uid"_s, u"7"_s, u"--token"_s, u"tok-7"_s});
    // The server is started with the same uid and token; the API host points at it just long
    // enough to connect the socket, then back at the fixture.
    QVERIFY2(standin.start(), qPrintable(standin.error()));
    app.env.setApiHost(standin.baseUrl());
    app.socketIoService.startCon(7, u"tok-7"_s);
    QTRY_VERIFY(app.socketIoService.socket() && app.socketIoService.socket()->isConnected());
    app.env.setApiHost(app.api.origin());

    const Outcome outcome = run("POST", u"/order/detail"_s);
    QVERIFY(outcome.answer);
    QCOMPARE(outcome.answer->value(u"status"_s).toInt(), 1001);
    QVERIFY(!app.userService.currentUser());
    QCOMPARE(app.navigator.pages(), stackOf({Page::Login}));
    // Login replaces the stack without animation.
    QVERIFY(!app.navigator.top()->animated);
    // The server's message is toasted first, then the session-expired toast.
    QCOMPARE(app.toasts, (QStringList{u"token失效"_s, u"登录已过期"_s}));
    QVERIFY(!app.socketIoService.socket());   // dropped with the session's headers
    QCOMPARE(app.imageCache.totalBytes(), 0); // the last user's photos went with the session
    // Lets deferred work finish before checking that the stored user model was removed.
    QVERIFY(app.settle());
    QVERIFY(!app.keyValueStore.contains(QString::fromLatin1(UserService::containerName),
                                        QString::fromLatin1(UserService::userModelKey)));
}

void TstHttpUtil::sessionStaysOnTheApiHostAcrossRedirects()
{
    TestApp app;
    app.signIn(7, u"tok-7"_s);
    ApiFixture elsewhere;
    elsewhere.ok(u"/landing"_s);
    app.api.ok(u"/moved-here"_s, {{u"ok"_s, true}});
    // /same redirects within the API host, /away to another fixture.
    app.api.on(u"/same"_s, ApiAnswer::redirect(app.api.url(u"/moved-here"_s)));
    app.api.on(u"/away"_s, ApiAnswer::redirect(elsewhere.url(u"/landing"_s)));

    const Outcome same = run("POST", u"/same"_s);
    QVERIFY(same.answer);
    // The token is carried across a redirect that stays on the API host.
    QCOMPARE(app.api.last(u"/moved-here"_s).header("token"), u"tok-7"_s);

    const Outcome away = run("POST", u"/away"_s);
    // A redirect off the API host fails the request without following it, so the other host sees
    // nothing.
    QVERIFY(!away.answer);
    QCOMPARE(elsewhere.count(), 0);
}

// Signed out, a redirect off the API host would re-post the login's code to it.
void TstHttpUtil::signedOutLoginIsNotRepostedElsewhere()
{
    TestApp app;
    app.pushClient.setServiceRegistrationId(u"rid-1"_s);
    QSignalSpy registered(&app.pushClient, &PushClient::registrationIdReceived);
    app.jpushUtil.init();
    QVERIFY(registered.wait());
    ApiFixture elsewhere;
    elsewhere.ok(u"/landing"_s);
    // 307 keeps the method and body, so following it would send the login form to the other host.
    ApiAnswer temporary = ApiAnswer::http(307);
    temporary.headers.append({"Location", elsewhere.url(u"/landing"_s).toUtf8()});
    app.api.on(u"/login"_s, temporary);

    const Outcome outcome =
        run("POST", u"/login"_s, {{u"mobile"_s, u"13800000001"_s}, {u"code"_s, u"1234"_s}});
    QVERIFY(!outcome.answer);
    QCOMPARE(elsewhere.count(), 0);
    // The login itself did reach the API host, with rid.
    QCOMPARE(app.api.last().header("rid"), u"rid-1"_s);

    // Nor do the push registration and the device go to another host.
    run("GET", elsewhere.url(u"/landing"_s));
    QCOMPARE(elsewhere.count(), 1);
    QVERIFY(!elsewhere.last().hasHeader("rid"));
    QVERIFY(!elsewhere.last().hasHeader("device"));
}

// A 1001 answering a request sent under an earlier token ends nothing now.
void TstHttpUtil::lateSessionEndOfAnEarlierTokenIsIgnored()
{
    TestApp app;
    app.signIn(7, u"tok-old"_s);
    app.navigator.offAll(Page::MainTab);
    // Delayed 300 ms so a new sign-in fits between sending and answering.
    app.api.on(u"/slow"_s, ApiAnswer::code(1001, u"token失效"_s).after(300));
    bool answered = false;
    HttpUtil(&app.apiClient).post(u"/slow"_s, {}, this, [&](const HttpUtil::Answer &) { answered = true; });
    // Waits until the request is in flight under tok-old.
    QTRY_COMPARE(app.api.count(u"/slow"_s), 1);
    app.signIn(8, u"tok-new"_s);
    QTRY_VERIFY(answered);
    QVERIFY(app.userService.isSignedIn());
    // The new session, token and page stack all survive the old token's 1001.
    QCOMPARE(app.userService.currentUser()->token, u"tok-new"_s);
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));

    // The same answer to a request of the current token still ends the session.
    answered = false;
    HttpUtil(&app.apiClient).post(u"/slow"_s, {}, this, [&](const HttpUtil::Answer &) { answered = true; });
    QTRY_VERIFY(answered);
    QVERIFY(!app.userService.isSignedIn());
}

void TstHttpUtil::formAndQueryEncoding()
{
    TestApp app;
    app.api.ok(u"/f"_s);
    // Values that need escaping in a form or query: '+', '&', '=', '%', Chinese text, booleans and
    // a number beyond 32 bits.
    const QVariantMap fields{{u"plus"_s, u"1+1 2"_s},        {u"flag"_s, true},    {u"off"_s, false},
                             {u"amp"_s, u"a&b=c"_s},         {u"zh"_s, u"岚犇"_s}, {u"n"_s, 12},
                             {u"big"_s, qint64(5000000000)}, {u"pct"_s, u"100%"_s}};
    for (const QByteArray method : {"POST", "GET"}) {
        run(method, u"/f"_s, fields);
        const RecordedRequest sent = app.api.last(u"/f"_s);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            // Booleans are expected as "true" or "false", others as QVariant::toString gives them;
            // qint64 5000000000 as "5000000000".
            const QString expected = it.value().typeId() == QMetaType::Bool
                                         ? (it.value().toBool() ? u"true"_s : u"false"_s)
                                         : it.value().toString();
            // Read as a form server reads it: a "+" left bare would come back as a blank.
            const QString got =
                method == "GET"
                    ? QString::fromUtf8(QByteArray::fromPercentEncoding(
                          sent.query.queryItemValue(it.key(), QUrl::FullyEncoded).toUtf8().replace('+', ' ')))
                    : sent.form.value(it.key()).toString();
            QCOMPARE(got, expected);
        }
    }
}

void TstHttpUtil::jsonBodyKeepsOrderAndNulls()
{
    TestApp app;
    app.signIn(3, u"t"_s);
    app.api.ok(u"/veh_manager/save_travel_plan"_s);
    // Keys keep insertion order and nulls are kept, as the exact body below demands.
    Records::OrderedJsonObject station;
    station.insert(u"id", 9).insert(u"name", u"站"_s).insert(u"lat", 39.5).insert(u"lon", QJsonValue::Null);
    station.insert(u"isFinish", false).insert(u"cnt", QJsonValue::Null);
    Records::OrderedJsonObject body;
    body.insert(u"vehicleId", 5).insert(u"travelStations", QList<Records::OrderedJsonObject>{station});
    body.insert(u"id", QJsonValue::Null).insert(u"autoStart", true);
    bool done = false;
    HttpUtil(&app.apiClient)
        .postJson(u"/veh_manager/save_travel_plan"_s, body, this,
                  [&](const HttpUtil::Answer &answer) { done = answer.has_value(); });
    QTRY_VERIFY(done);
    const RecordedRequest sent = app.api.last();
    // JSON bodies have their own content type, not the form one.
    QCOMPARE(sent.contentType(), u"application/json; charset=utf-8"_s);
    QCOMPARE(
        QString::fromUtf8(sent.body),
        uR"({"vehicleId":5,"travelStations":[{"id":9,"name":"站","lat":39.5,"lon":null,"isFinish":false,"cnt":null}],"id":null,"autoStart":true})"_s);
    // Session headers go with JSON posts too.
    QCOMPARE(sent.header("uid"), u"3"_s);
}

// An answer too large for the API, or one that never finishes arriving,
// ends as a failure with its toast, the overlay down.
void TstHttpUtil::boundedAnswers_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("toasts");
    QTest::newRow("post 6 MB") << QByteArray("POST") << u"large"_s << QStringList{u"系统出现异常"_s};
    QTest::newRow("get 6 MB") << QByteArray("GET") << u"large"_s
                              << QStringList{u"ServerError"_s, u"系统出现异常"_s};
    QTest::newRow("post trickling") << QByteArray("POST") << u"trickle"_s << QStringList{u"响应超时"_s};
    QTest::newRow("get trickling") << QByteArray("GET") << u"trickle"_s
                                   << QStringList{u"ServerError"_s, u"响应超时"_s};
}

void TstHttpUtil::boundedAnswers()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, kind);
    QFETCH(QStringList, toasts);
    TestApp app;
    HttpUtil http(&app.apiClient);
    // Sends one byte every 100 ms.
    TricklingServer trickling(100);
    QString url = u"/big"_s;
    if (kind == u"large"_s) {
        // 6 MB of filler inside valid JSON with code 0, so only the size can make it fail.
        const QByteArray filler(6 * 1024 * 1024, 'x');
        app.api.on(url, ApiAnswer::raw(R"({"code":0,"data":{"x":")" + filler + R"("}})", "application/json"));
    } else {
        // A byte well within every receive time-out, for longer than the deadline.
        http.setReceiveTimeout(1000);
        // An 800 ms deadline for the whole answer, below the 1000 ms receive time-out, so the
        // deadline is what ends it; 5 % early is 760, above the 750 checked.
        http.setDeadline(800);
        url = trickling.url(u"/slow"_s);
    }
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = run(method, url, {}, true, &http);
    QVERIFY(outcome.called);
    QVERIFY(!outcome.answer);
    QCOMPARE(app.toasts, toasts);
    QVERIFY(!app.commonUtil.loadingVisible());
    // Ended by the deadline (a coarse timer: up to 5 % early); a byte every
    // 100 ms never lets the receive time-out come.
    if (kind == u"trickle"_s)
        QVERIFY2(clock.elapsed() >= 750, qPrintable(QString::number(clock.elapsed())));
}

// A development build prints what a request sent and got back, secrets
// masked; a production build prints its path, status and time and nothing else.
void TstHttpUtil::consoleOfEachBuildKind_data()
{
    QTest::addColumn<bool>("development");
    QTest::newRow("development") << true;
    QTest::newRow("production") << false;
}

void TstHttpUtil::consoleOfEachBuildKind()
{
    QFETCH(bool, development);
    TestApp app;
    if (development)
        makeDevelopment(app);
    // The answer carries a token, which must be hidden, and a mobile number and name, which
    // development prints.
    app.api.ok(u"/login"_s, {{u"userInfo"_s, QVariantMap{{u"token"_s, u"SRV-TOKEN"_s},
                                                         {u"id"_s, 1},
                                                         {u"name"_s, u"张三"_s},
                                                         {u"mobile"_s, u"13900000000"_s}}}});
    m_printed->clear();
    // Secrets sit at the top level and inside a nested map and list, one under a capitalised Token
    // key.
    run("POST", u"/login"_s,
        {{u"mobile"_s, u"13800000000"_s},
         {u"code"_s, u"CODE-1234"_s},
         {u"serial"_s, u"SERIAL-778899"_s},
         {u"cabinet"_s, QVariantMap{{u"pwd"_s, u"PWD-654321"_s},
                                    {u"list"_s, QVariantList{QVariantMap{{u"Token"_s, u"T2"_s}}}}}}});
    const QString printed = m_printed->text();
    // No secret from request or answer may appear anywhere in the printed text.
    for (const QString &secret :
         {u"SRV-TOKEN"_s, u"CODE-1234"_s, u"PWD-654321"_s, u"T2"_s, u"SERIAL-778899"_s})
        QVERIFY2(!printed.contains(secret), qPrintable(secret));
    if (development) {
        // Development prints the full URL and ordinary fields, with the mask text where values
        // were hidden.
        QVERIFY(printed.contains(u"post success--url------"_s + app.api.origin() + u"/login"_s));
        QVERIFY(printed.contains(u"13800000000"_s));
        QVERIFY(printed.contains(u"张三"_s));
        QVERIFY(printed.contains(QString::fromLatin1(HttpUtil::mask)));
    } else {
        // Without multiline mode ^ and $ bind to the whole text, so production must print exactly
        // this one line.
        static const QRegularExpression line(uR"(^POST /login 200 \d+ ms$)"_s);
        QVERIFY2(line.match(printed).hasMatch(), qPrintable(printed));
    }

    // A failed GET prints its error text without the query.
    m_printed->clear();
    app.api.on(u"/g"_s, ApiAnswer::dropped());
    run("GET", u"/g"_s, {{u"code"_s, u"CODE-5678"_s}});
    QVERIFY(!m_printed->text().contains(u"CODE-5678"_s));
    if (development) {
        QVERIFY(m_printed->text().contains(u"get error---------"_s));
    } else {
        // The production line must start with method and path and end in ms; the status in between
        // is not pinned, since the connection dropped.
        QVERIFY2(m_printed->lines().value(0).startsWith(u"GET /g "_s), qPrintable(m_printed->text()));
        QVERIFY(m_printed->lines().value(0).endsWith(u" ms"_s));
    }
}

void TstHttpUtil::maskedKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("masked");
    // Masked keys differ in case and carry token, code, password, pwd, secret or serial inside
    // longer names.
    for (const char *key : {"accessToken", "smsCode", "Password", "verifyCode", "pwd", "TOKEN",
                            "clientSecret", "serial", "pickupSerial"})
        QTest::newRow(key) << QString::fromLatin1(key) << true;
    for (const char *key : {"mobile", "orderId", "name"})
        QTest::newRow(key) << QString::fromLatin1(key) << false;
}

void TstHttpUtil::maskedKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, masked);
    // Static: renders a map as text with masked values replaced.
    const QString printed = HttpUtil::masked(QVariantMap{{key, u"VALUE-42"_s}});
    QCOMPARE(!printed.contains(u"VALUE-42"_s), masked);
}

void TstHttpUtil::closedContextDropsTheRequest()
{
    TestApp app;
    app.api.on(u"/slow"_s, ApiAnswer::ok().after(100));
    // A heap object used as the callback's context, deleted while the request is pending.
    auto *page = new QObject;
    bool called = false;
    HttpUtil(&app.apiClient)
        .post(u"/slow"_s, {}, page, [&](const HttpUtil::Answer &) { called = true; }, {.useLoading = true});
    // Returns once the fixture has the request, so the answer is still due when page is deleted.
    QVERIFY(app.api.waitFor(u"/slow"_s));
    delete page;
    // The overlay it showed does not outlive it.
    QVERIFY(!app.commonUtil.loadingVisible());
    // Waits until the fixture holds no pending answer; by then the callback must not have run.
    QTRY_COMPARE(app.api.pendingAnswers(), 0);
    QVERIFY(!called);
}

void TstHttpUtil::origins_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("same");
    QTest::newRow("path") << u"https://api.example.com/a"_s << true;
    // Port 443 written out equals the https default.
    QTest::newRow("explicit default port") << u"https://api.example.com:443/a"_s << true;
    QTest::newRow("host case") << u"https://API.example.com/a"_s << true;
    QTest::newRow("other port") << u"https://api.example.com:8443/a"_s << false;
    QTest::newRow("other scheme") << u"http://api.example.com/a"_s << false;
    // A host that only starts with the API host name is another origin.
    QTest::newRow("suffix host") << u"https://api.example.com.evil.test/a"_s << false;
    // The part before '@' is user info, so the real host is evil.test.
    QTest::newRow("user info trick") << u"https://api.example.com@evil.test/a"_s << false;
}

void TstHttpUtil::origins()
{
    QFETCH(QString, url);
    QFETCH(bool, same);
    // resolve joins the URL against the base; the rows require scheme, host and port to match,
    // host case aside.
    QCOMPARE(HttpUtil::isSameOrigin(HttpUtil::resolve(url, u"https://api.example.com"_s),
                                    QUrl(u"https://api.example.com"_s)),
             same);
}

STATION_TEST_MAIN(TstHttpUtil)
#include "tst_http_util.moc"
