#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMetaType>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <QVariantMap>
#include <QtHttpServer/QAbstractHttpServer>

#include <memory>
#include <utility>

// One request as the API fixture received it. Everything is copied out of the
// server's request object, which the server reuses for the next request.
struct RecordedRequest
{
    QByteArray method; // "GET", "POST", ...
    QString path;      // "/shop/info"
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
    // The form body decoded the way a form server reads it ("+" is a blank), in order.
    QList<std::pair<QString, QString>> formItems;
    QVariantMap form;
    // The body parsed as JSON when the request said it carries JSON.
    QJsonValue json;

    [[nodiscard]] bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    [[nodiscard]] QString header(const QByteArray &name) const
    {
        return QString::fromUtf8(headers.value(name.toLower()));
    }
    [[nodiscard]] QString contentType() const { return header("content-type"); }
    // A query parameter (GET) or form field (POST), decoded; empty when absent.
    [[nodiscard]] QString param(const QString &name) const;
    [[nodiscard]] bool hasParam(const QString &name) const;
    // Query parameters as a map of decoded texts.
    [[nodiscard]] QVariantMap queryMap() const;
    [[nodiscard]] QJsonObject jsonObject() const { return json.toObject(); }
};

// What the fixture answers for a path. Build one with the factories and
// chain after() for a delay:
//     ApiAnswer::ok({{u"name"_s, u"x"_s}}).after(50)
struct ApiAnswer
{
    int httpStatus = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;
    QList<std::pair<QByteArray, QByteArray>> headers; // extra response headers
    bool drop = false;                                // close the connection without answering
    bool silent = false;                              // keep the connection open and never answer

    // The envelope {"code":0,"msg":"success","data":{...}}.
    static ApiAnswer ok(const QVariantMap &data = {});
    // The envelope with another code; "msg" is left out when `msg` is null.
    static ApiAnswer code(int code, const QString &msg = {}, const QVariantMap &data = {});
    // Any JSON body (an envelope without "code", a "data" that is an array, ...).
    static ApiAnswer json(const QJsonValue &body);
    static ApiAnswer raw(const QByteArray &body, const QByteArray &contentType = "text/plain");
    static ApiAnswer http(int status, const QByteArray &body = {});
    // A 302 to `location`.
    static ApiAnswer redirect(const QString &location);
    static ApiAnswer dropped();
    static ApiAnswer never();

    ApiAnswer &after(int ms)
    {
        delayMs = ms;
        return *this;
    }
};
Q_DECLARE_METATYPE(ApiAnswer)

// The API server of the tests: a real HTTP server on 127.0.0.1 (a free port)
// inside the test process. Script answers per path, point Env::apiHost at
// origin(), then assert on what was sent:
//
//     ApiFixture api;
//     env.setApiHost(api.origin());
//     api.ok(u"/shop/info"_s, {{u"shopName"_s, u"A"_s}});
//     api.fail(u"/order/assignment"_s, 1001, u"登录已过期"_s);
//     ...
//     QTRY_COMPARE(api.count(u"/shop/info"_s), 1);
//     QCOMPARE(api.last(u"/shop/info"_s).header("uid"), u"7"_s);
//
// A path without a scripted answer gets HTTP 404 (and a warning, so a test
// notices a request it did not expect).
class ApiFixture : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit ApiFixture(QObject *parent = nullptr);
    ~ApiFixture() override;

    [[nodiscard]] quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", the value for Env::apiHost.
    [[nodiscard]] QString origin() const;
    // A full URL on this server.
    [[nodiscard]] QString url(const QString &path) const { return origin() + path; }

    // The answer for every later request to `path` (replaces an earlier one).
    ApiFixture &on(const QString &path, const ApiAnswer &answer);
    // An answer for the next request to `path` only; used before on()'s, in order.
    ApiFixture &once(const QString &path, const ApiAnswer &answer);
    ApiFixture &ok(const QString &path, const QVariantMap &data = {})
    {
        return on(path, ApiAnswer::ok(data));
    }
    ApiFixture &fail(const QString &path, int code, const QString &msg = {}, const QVariantMap &data = {})
    {
        return on(path, ApiAnswer::code(code, msg, data));
    }

    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    [[nodiscard]] QList<RecordedRequest> requests(const QString &path) const;
    [[nodiscard]] int count(const QString &path) const;
    [[nodiscard]] int count() const { return int(m_requests.size()); }
    // The latest request (to `path` when given); an empty request when there is none.
    [[nodiscard]] RecordedRequest last(const QString &path = {}) const;
    // Waits until `path` has been requested at least `times` times.
    bool waitFor(const QString &path, int times = 1, int timeoutMs = 5000);
    // Requests received and not answered yet (delayed or never answered).
    [[nodiscard]] int pendingAnswers() const { return int(m_pending.size()); }
    // Forgets the recorded requests (scripted answers stay).
    void clearRequests() { m_requests.clear(); }
    // Forgets both.
    void reset();

Q_SIGNALS:
    void received(const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Pending;

    ApiAnswer answerFor(const QString &path);
    void respond(const std::shared_ptr<Pending> &pending);

    quint16 m_port = 0;
    QHash<QString, ApiAnswer> m_answers;
    QHash<QString, QList<ApiAnswer>> m_onceAnswers;
    QList<RecordedRequest> m_requests;
    QList<std::shared_ptr<Pending>> m_pending;
};

// A listening socket on 127.0.0.1 whose accept queue is full: a new connection
// never completes its handshake, so a client sees a connect time-out on
// loopback. ok() is false when the queue could not be filled here.
class StalledListener
{
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener &) = delete;
    StalledListener &operator=(const StalledListener &) = delete;

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] QString origin() const;

private:
    int m_listener = -1;
    QList<int> m_fillers;
    quint16 m_port = 0;
    bool m_ok = false;
};
