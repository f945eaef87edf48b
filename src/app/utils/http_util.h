#pragma once

#include "app/data/models/record.h"
#include "app/utils/http_answer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

class ApiClient;
class CommonUtil;
class QObject;

// What the envelope's code (the flat answer's "status") means.
struct ResultCode
{
    static constexpr int success = 0;
    static constexpr int updateSuccess = 200; // the update server's success
    static constexpr int noToast = 30002;     // a failure whose message is not shown
    static constexpr int sessionExpired = 1001;
    static constexpr int inReview = 1003;
    static constexpr int missing = HttpAnswer::noCode; // the body had no code
};

// Per-request options of HttpUtil::post.
struct HttpOptions
{
    // Show the loading overlay while the request runs.
    bool useLoading = false;
    // A JSON type sends the fields as a JSON object instead of a form.
    QString contentType = QStringLiteral("application/x-www-form-urlencoded;charset=utf-8");
};

// The one way the app talks HTTP: to the API server (a path under apiHost)
// and, with a full URL, to other servers (the update server). Build one per
// request and call post(), postJson() or get(); the callback receives the
// answer (the envelope's data as parsed, plus "status") or nullopt when the
// request failed. Failures are never thrown: HttpUtil shows their toast itself.
// A path is a constant of the class that sends it, beside the request (a path
// two pages send lives in the lowest class both include):
//
//     static constexpr auto assignPath = "/order/assignment";
//     ...
//     HttpUtil(api()).post(QString::fromLatin1(assignPath), {{u"orderId"_s, id}}, this,
//                     [this](const HttpUtil::Answer &answer) {
//                         if (HttpUtil::succeeded(answer)) ...
//                     }, {.useLoading = true});
//
// The request belongs to `context`: when it is destroyed first, the request is
// aborted and the callback never runs.
class HttpUtil
{
public:
    using Answer = std::optional<HttpAnswer>;
    using Callback = std::function<void(const Answer &answer)>;

    // An answer came and its "status" is 0.
    [[nodiscard]] static bool succeeded(const Answer &answer)
    {
        return answer && answer->status() == ResultCode::success;
    }

    static constexpr auto formContentType = "application/x-www-form-urlencoded;charset=utf-8";
    static constexpr auto jsonContentType = "application/json; charset=utf-8";
    static constexpr int defaultConnectTimeoutMs = 5000;
    static constexpr int defaultReceiveTimeoutMs = 5000;
    // However it trickles, a request is over after this long.
    static constexpr int defaultDeadlineMs = 30 * 1000;
    // A larger answer is no answer of the API's: it is cut off as it arrives.
    static constexpr qint64 maxAnswerBytes = 5 * 1024 * 1024;

    using Options = HttpOptions;

    // Kinds of transport failure, each with its own toast.
    enum class ErrorKind { ConnectTimeout, SendTimeout, ReceiveTimeout, BadResponse, Cancel, Unknown };

    // Takes the API host as it is now; `api` may be null in a test of the pure helpers.
    explicit HttpUtil(ApiClient *api);

    void post(const QString &url, const QVariantMap &data, QObject *context, Callback done,
              const Options &options = {});
    // A POST whose JSON body keeps the caller's key order and writes null values.
    void postJson(const QString &url, const Records::OrderedJsonObject &body, QObject *context, Callback done,
                  bool useLoading = false);
    // A GET with `data` as the query string.
    void get(const QString &url, const QVariantMap &data, QObject *context, Callback done,
             bool useLoading = false);

    // Base options. The time-outs are our own timers, so each failure keeps its kind.
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] int connectTimeoutMs() const { return m_connectTimeoutMs; }
    [[nodiscard]] int receiveTimeoutMs() const { return m_receiveTimeoutMs; }
    [[nodiscard]] int deadlineMs() const { return m_deadlineMs; }
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    void setReceiveTimeout(int ms) { m_receiveTimeoutMs = ms; }
    // Ends a request as a receive time-out once this long has passed since it was sent.
    void setDeadline(int ms) { m_deadlineMs = ms; }

    // Hides the overlay and shows the toast of the failure's kind.
    static void formatError(CommonUtil *common, ErrorKind kind, const QString &message = {});
    [[nodiscard]] static QString toastFor(ErrorKind kind);

    // The URL a request goes to: a full URL unchanged, a path under `baseUrl`.
    [[nodiscard]] static QUrl resolve(const QString &url, const QString &baseUrl);
    // Whether `url` is on the API host (same scheme, host and port).
    [[nodiscard]] static bool isSameOrigin(const QUrl &url, const QUrl &apiHost);
    // "key=value&..." with every key and value percent-encoded ("+" as %2B);
    // booleans as "true" / "false"; null values as empty.
    [[nodiscard]] static QByteArray encodeForm(const QVariantMap &fields);
    // The answer of an envelope, its data kept as parsed; nullopt when "data"
    // is present and not an object.
    [[nodiscard]] static Answer flatten(const QJsonObject &envelope);
    // Console text of a value with every key containing "token", "pwd",
    // "password", "secret", "code" or "serial" (any case) masked at any depth.
    [[nodiscard]] static QString masked(const QVariant &value);
    static constexpr auto mask = "******";
    // Whether the console shows what requests send and answer: development
    // builds do; production builds print a request's path, status and time only.
    [[nodiscard]] static bool printsContent(const ApiClient *api);

private:
    enum class Method { Get, Post };
    void send(Method method, const QString &url, const QVariantMap &fields, const QByteArray &body,
              const QString &printedFields, QObject *context, Callback done, const Options &options);

    ApiClient *m_api = nullptr;
    QString m_baseUrl;
    int m_connectTimeoutMs = defaultConnectTimeoutMs;
    int m_receiveTimeoutMs = defaultReceiveTimeoutMs;
    int m_deadlineMs = defaultDeadlineMs;
};
