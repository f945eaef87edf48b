#include "app/utils/http_util.h"

#include "app/services/session.h"
#include "app/services/user_service.h"
#include "app/utils/api_client.h"
#include "app/utils/common_util.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHttp, "station.http")

namespace {

QString fieldText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

// Any key that may name a secret: accessToken, smsCode, Password, verifyCode...
bool isMaskedKey(const QString &key)
{
    // "serial" is the pickup code a manager types.
    static const QLatin1StringView secrets[] = {"token"_L1,  "pwd"_L1,  "password"_L1,
                                                "secret"_L1, "code"_L1, "serial"_L1};
    for (QLatin1StringView secret : secrets) {
        if (key.contains(secret, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QVariant maskedValue(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QVariantMap || type == QMetaType::QJsonObject) {
        QVariantMap out;
        const QVariantMap map =
            type == QMetaType::QJsonObject ? value.toJsonObject().toVariantMap() : value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.insert(it.key(), isMaskedKey(it.key()) ? QVariant(QString::fromLatin1(HttpUtil::mask))
                                                       : maskedValue(it.value()));
        return out;
    }
    if (type == QMetaType::QVariantList || type == QMetaType::QJsonArray) {
        QVariantList out;
        const QVariantList list =
            type == QMetaType::QJsonArray ? value.toJsonArray().toVariantList() : value.toList();
        for (const QVariant &item : list)
            out.append(maskedValue(item));
        return out;
    }
    if (type == QMetaType::QJsonValue) {
        const QJsonValue json = value.toJsonValue();
        if (json.isObject())
            return maskedValue(json.toObject());
        if (json.isArray())
            return maskedValue(json.toArray());
        return json.toVariant();
    }
    return value;
}

// One request in flight. Belongs to the caller's context object, so it is
// aborted (and its callback dropped) when the caller goes away first.
class HttpCall : public QObject
{
public:
    struct Setup
    {
        bool isGet = false;
        QNetworkRequest request;
        QByteArray body;
        QString printedUrl;
        QString printedFields;
        // Development builds print fields and answers; production builds
        // print the path, the status and the time.
        bool printsContent = false;
        bool useLoading = false;
        bool fromApiHost = false;
        // The session token the request went out with, if any.
        QString sentToken;
        int connectTimeoutMs = 0;
        int receiveTimeoutMs = 0;
        int deadlineMs = 0;
    };

    HttpCall(ApiClient *api, Setup setup, HttpUtil::Callback done, QObject *owner)
        : QObject(owner), m_api(api), m_common(api ? api->commonUtil() : nullptr), m_setup(std::move(setup)),
          m_done(std::move(done))
    {
        m_connectTimer.setSingleShot(true);
        m_receiveTimer.setSingleShot(true);
        m_deadline.setSingleShot(true);
        connect(&m_connectTimer, &QTimer::timeout, this,
                [this] { timeOut(HttpUtil::ErrorKind::ConnectTimeout); });
        connect(&m_receiveTimer, &QTimer::timeout, this,
                [this] { timeOut(HttpUtil::ErrorKind::ReceiveTimeout); });
        // A body that trickles in keeps the receive timer going: the deadline ends it.
        connect(&m_deadline, &QTimer::timeout, this,
                [this] { timeOut(HttpUtil::ErrorKind::ReceiveTimeout); });
    }

    ~HttpCall() override
    {
        if (m_reply) {
            // The caller went away first: stop the transfer, nobody hears of it.
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
            // The overlay it showed would otherwise stay up for good.
            if (m_setup.useLoading && m_common)
                m_common->dismissLoading();
        }
    }

    // Whether the request went out with the token of the user signed in now.
    [[nodiscard]] bool isCurrentSession() const
    {
        UserService *user = m_api ? m_api->userService() : nullptr;
        const std::optional<UserModel> current = user ? user->currentUser() : std::nullopt;
        return !m_setup.sentToken.isEmpty() && current && current->token == m_setup.sentToken;
    }

    void start(QNetworkAccessManager *network)
    {
        m_elapsed.start();
        if (m_setup.useLoading && m_common)
            m_common->showLoading();
        if (m_api && !m_api->hasNetwork()) {
            if (m_common) {
                m_common->dismissLoading();
                m_common->showToast(u"网络故障,请检查手机网络状况"_s);
            }
            // Answer from the event loop, as a sent request would.
            QTimer::singleShot(0, this, [this] { deliver(std::nullopt); });
            return;
        }
        if (!network) {
            qCWarning(lcHttp) << "no network manager";
            QTimer::singleShot(0, this,
                               [this] { fail(HttpUtil::ErrorKind::Unknown, u"no network manager"_s); });
            return;
        }
        if (m_setup.isGet) {
            m_reply = network->get(m_setup.request);
        } else if (m_setup.body.isEmpty()) {
            // Without an upload device the manager reports requestSent, which
            // ends the connect phase; an empty byte array never does.
            QNetworkRequest request = m_setup.request;
            request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
            m_reply = network->post(request, static_cast<QIODevice *>(nullptr));
        } else {
            m_reply = network->post(m_setup.request, m_setup.body);
        }
        connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0)
                m_connectTimer.stop(); // connected; a long upload is not a connect time-out
        });
        connect(m_reply, &QNetworkReply::requestSent, this, [this] {
            m_connectTimer.stop();
            m_receiveTimer.start(m_setup.receiveTimeoutMs);
        });
        // The receive time-out is the longest wait for the next piece of the answer.
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { restartReceive(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { restartReceive(); });
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (m_reply && (received > HttpUtil::maxAnswerBytes || total > HttpUtil::maxAnswerBytes)) {
                m_tooLarge = true;
                m_reply->abort();
            }
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finished(); });
        m_connectTimer.start(m_setup.connectTimeoutMs);
        m_deadline.start(m_setup.deadlineMs);
    }

private:
    void restartReceive()
    {
        if (m_receiveTimer.isActive())
            m_receiveTimer.start(m_setup.receiveTimeoutMs);
    }

    void timeOut(HttpUtil::ErrorKind kind)
    {
        if (!m_reply)
            return;
        m_timedOut = kind;
        m_reply->abort(); // finishes as "cancelled"; m_timedOut keeps the real kind
    }

    void finished()
    {
        QNetworkReply *reply = std::exchange(m_reply, nullptr);
        reply->deleteLater();
        m_connectTimer.stop();
        m_receiveTimer.stop();
        m_deadline.stop();

        if (m_timedOut) {
            fail(*m_timedOut, *m_timedOut == HttpUtil::ErrorKind::ConnectTimeout ? u"connection timeout"_s
                                                                                 : u"receive timeout"_s);
            return;
        }
        if (m_tooLarge) {
            fail(HttpUtil::ErrorKind::BadResponse,
                 u"answer larger than %1 bytes"_s.arg(HttpUtil::maxAnswerBytes));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            const auto kind = reply->error() == QNetworkReply::OperationCanceledError
                                  ? HttpUtil::ErrorKind::Cancel
                                  : HttpUtil::ErrorKind::Unknown;
            fail(kind, printable(reply->errorString()));
            return;
        }
        const int code = status.toInt();
        m_httpStatus = code;
        if (code < 200 || code > 299) {
            fail(HttpUtil::ErrorKind::BadResponse, u"HTTP status %1"_s.arg(code));
            return;
        }

        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            fail(HttpUtil::ErrorKind::Unknown, u"the answer is not a JSON object"_s);
            return;
        }
        const QJsonObject envelope = document.object();

        // The response step: the server's message for a failure code, and the session end.
        if (m_setup.printsContent)
            qCInfo(lcHttp).noquote() << "响应之前";
        // Only a whole number in range is a code: 0.5 or 4294967296 is no success.
        const std::optional<int> envelopeCode = Records::readInt(envelope.value(u"code"_s));
        if (!envelopeCode ||
            (*envelopeCode != ResultCode::success && *envelopeCode != ResultCode::updateSuccess &&
             *envelopeCode != ResultCode::noToast)) {
            const QJsonValue msg = envelope.value(u"msg"_s);
            if (m_common)
                m_common->showToast(msg.isString() && !msg.toString().isEmpty() ? msg.toString()
                                                                                : u"服务器错误"_s);
        }
        if (envelopeCode == ResultCode::sessionExpired) {
            if (m_setup.fromApiHost && !isCurrentSession()) {
                // Late news of a session that is over already (signed out, or another sign-in since).
                qCInfo(lcHttp) << "ignoring a session end answering an earlier session's request";
            } else if (m_setup.fromApiHost) {
                QPointer<HttpCall> guard(this);
                if (Session *session = m_api ? m_api->session() : nullptr)
                    session->expire();
                if (!guard)
                    return; // the caller's page went with the stack
            } else {
                qCWarning(lcHttp).noquote() << "ignoring a session end from" << m_setup.printedUrl;
            }
        }

        const HttpUtil::Answer answer = HttpUtil::flatten(envelope);
        if (!answer) {
            fail(HttpUtil::ErrorKind::Unknown, u"\"data\" is not a JSON object"_s);
            return;
        }
        if (m_setup.printsContent && !m_setup.isGet) {
            qCInfo(lcHttp).noquote() << "post success--url------" + m_setup.printedUrl + "\n---data------" +
                                            m_setup.printedFields + " \n---response------" +
                                            HttpUtil::masked(*answer);
        } else if (!m_setup.printsContent) {
            printSummary(QString::number(m_httpStatus));
        }
        if (m_setup.useLoading && m_common)
            m_common->dismissLoading();
        deliver(answer);
    }

    // The error step, then the caller's handling of a transport failure.
    void fail(HttpUtil::ErrorKind kind, const QString &text)
    {
        if (m_common)
            m_common->dismissLoading();
        if (!m_setup.printsContent)
            printSummary(m_httpStatus ? u"%1 (%2)"_s.arg(m_httpStatus).arg(text) : text);
        else if (m_setup.isGet)
            qCInfo(lcHttp).noquote() << "get error---------" + text;
        else
            qCInfo(lcHttp).noquote() << "post error---------" + text;
        if (m_setup.isGet && m_common)
            m_common->showToast(u"ServerError"_s);
        HttpUtil::formatError(m_common, kind, text);
        deliver(std::nullopt);
    }

    void deliver(const HttpUtil::Answer &answer)
    {
        HttpUtil::Callback done = std::move(m_done);
        deleteLater();
        if (done)
            done(answer);
    }

    // A production build's one line of a request: nothing it sent or got back.
    void printSummary(const QString &status) const
    {
        qCInfo(lcHttp).noquote() << u"%1 %2 %3 %4 ms"_s
                                        .arg(m_setup.isGet ? u"GET"_s : u"POST"_s,
                                             m_setup.request.url().path(), status)
                                        .arg(m_elapsed.elapsed());
    }

    // A transport error text names the URL: keep its query (codes, ids) out of the console.
    QString printable(QString text) const
    {
        const QUrl url = m_setup.request.url();
        return text.replace(url.toString(), m_setup.printedUrl)
            .replace(url.toDisplayString(), m_setup.printedUrl);
    }

    QPointer<ApiClient> m_api;
    QPointer<CommonUtil> m_common;
    Setup m_setup;
    HttpUtil::Callback m_done;
    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_receiveTimer;
    QTimer m_deadline;
    QElapsedTimer m_elapsed;
    std::optional<HttpUtil::ErrorKind> m_timedOut;
    bool m_tooLarge = false;
    int m_httpStatus = 0;
};

} // namespace

HttpUtil::HttpUtil(ApiClient *api) : m_api(api)
{
    m_baseUrl = api ? api->apiHost() : apiHostFor(BuildKind::Production);
}

void HttpUtil::post(const QString &url, const QVariantMap &data, QObject *context, Callback done,
                    const Options &options)
{
    const bool json = options.contentType.contains(u"json"_s, Qt::CaseInsensitive);
    const QByteArray body =
        json ? QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact)
             : encodeForm(data);
    send(Method::Post, url, data, body, masked(data), context, std::move(done), options);
}

void HttpUtil::postJson(const QString &url, const Records::OrderedJsonObject &body, QObject *context,
                        Callback done, bool useLoading)
{
    Options options{useLoading, QString::fromLatin1(jsonContentType)};
    const QJsonObject printed = body.toJsonObject();
    send(Method::Post, url, printed.toVariantMap(), body.toJson(), masked(printed), context, std::move(done),
         options);
}

void HttpUtil::get(const QString &url, const QVariantMap &data, QObject *context, Callback done,
                   bool useLoading)
{
    Options options{useLoading, QString::fromLatin1(formContentType)};
    send(Method::Get, url, data, {}, masked(data), context, std::move(done), options);
}

void HttpUtil::send(Method method, const QString &url, const QVariantMap &fields, const QByteArray &body,
                    const QString &printedFields, QObject *context, Callback done, const Options &options)
{
    HttpCall::Setup setup;
    setup.isGet = method == Method::Get;
    QUrl target = resolve(url, m_baseUrl);
    setup.printedUrl = target.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    if (setup.isGet && !fields.isEmpty()) {
        const QString query = QString::fromLatin1(encodeForm(fields));
        target.setQuery(target.hasQuery() ? target.query(QUrl::FullyEncoded) + u'&' + query : query,
                        QUrl::StrictMode);
    }
    setup.request.setUrl(target);
    setup.body = body;
    setup.printedFields = printedFields;
    setup.useLoading = options.useLoading;
    setup.fromApiHost = isSameOrigin(target, QUrl(m_baseUrl));
    setup.connectTimeoutMs = m_connectTimeoutMs;
    setup.receiveTimeoutMs = m_receiveTimeoutMs;
    setup.deadlineMs = m_deadlineMs;
    setup.printsContent = printsContent(m_api);

    // The request step. A header without a value is not sent.
    QNetworkRequest &request = setup.request;
    auto setHeader = [&request](const char *name, const QString &value) {
        if (!value.isEmpty())
            request.setRawHeader(name, value.toUtf8());
    };
    setHeader("app_name", u"zembra_station_master"_s);
    setHeader("platform", u"ios"_s);
    QString version = u"1.0.0"_s;
    UserService *user = m_api ? m_api->userService() : nullptr;
    if (user)
        version = user->appVersion() + u'.' + user->buildNumber();
    setHeader("version", version);
    // The device, the push registration and the session go to the API host
    // only, never to another server.
    if (setup.fromApiHost) {
        if (user)
            setHeader("device", user->deviceModel());
        if (const std::optional<QString> rid = m_api ? m_api->pushRegistrationId() : std::nullopt)
            setHeader("rid", *rid);
        const std::optional<UserModel> current = user ? user->currentUser() : std::nullopt;
        if (current && current->id && current->token) {
            setHeader("uid", QString::number(*current->id));
            setHeader("token", *current->token);
            setup.sentToken = *current->token;
        }
        // A redirect keeps the headers and re-posts the body (a login's code):
        // never follow one off the API host, signed in or not.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
    }
    request.setRawHeader("Content-Type",
                         (setup.isGet ? QString::fromLatin1(formContentType) : options.contentType).toUtf8());

    QObject *owner = context ? context : static_cast<QObject *>(m_api);
    auto *call = new HttpCall(m_api, std::move(setup), std::move(done), owner);
    call->start(m_api ? m_api->network() : nullptr);
}

QString HttpUtil::toastFor(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::ConnectTimeout:
        return u"连接超时"_s;
    case ErrorKind::SendTimeout:
        return u"请求超时"_s;
    case ErrorKind::ReceiveTimeout:
        return u"响应超时"_s;
    case ErrorKind::BadResponse:
        return u"系统出现异常"_s;
    case ErrorKind::Cancel:
        return u"请求已被取消"_s;
    case ErrorKind::Unknown:
        break;
    }
    return u"未知错误"_s;
}

void HttpUtil::formatError(CommonUtil *common, ErrorKind kind, const QString &message)
{
    if (common)
        common->dismissLoading();
    switch (kind) {
    case ErrorKind::BadResponse:
        qCInfo(lcHttp).noquote() << "出现异常" + message;
        break;
    case ErrorKind::Cancel:
        qCInfo(lcHttp).noquote() << "请求取消";
        break;
    default:
        qCInfo(lcHttp).noquote() << (kind == ErrorKind::SendTimeout ? u"请求超时"_s
                                     : kind == ErrorKind::Unknown   ? u"未知错误"_s
                                                                    : toastFor(kind));
    }
    if (common)
        common->showToast(toastFor(kind));
}

QUrl HttpUtil::resolve(const QString &url, const QString &baseUrl)
{
    if (url.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
        url.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return QUrl(url);
    return QUrl(baseUrl + url);
}

bool HttpUtil::isSameOrigin(const QUrl &url, const QUrl &apiHost)
{
    if (!url.isValid() || !apiHost.isValid() || url.host().isEmpty())
        return false;
    auto defaultPort = [](const QUrl &u) {
        return u.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return url.scheme().compare(apiHost.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(apiHost.host(), Qt::CaseInsensitive) == 0 &&
           url.port(defaultPort(url)) == apiHost.port(defaultPort(apiHost));
}

QByteArray HttpUtil::encodeForm(const QVariantMap &fields)
{
    QByteArray out;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(fieldText(it.value()));
    }
    return out;
}

HttpUtil::Answer HttpUtil::flatten(const QJsonObject &envelope)
{
    const QJsonValue data = envelope.value(u"data"_s);
    if (!data.isObject() && !data.isUndefined() && !data.isNull())
        return std::nullopt;
    return HttpAnswer(data.toObject(),
                      Records::readInt(envelope.value(u"code"_s)).value_or(ResultCode::missing));
}

bool HttpUtil::printsContent(const ApiClient *api)
{
    const UserService *user = api ? api->userService() : nullptr;
    return user && user->isDev();
}

QString HttpUtil::masked(const QVariant &value)
{
    const QJsonValue json = QJsonValue::fromVariant(maskedValue(value));
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return json.toVariant().toString();
}
