/*
 * Builds every request from the caller's URL and fields. post(), postJson() and get() encode the
 * body or query plus a masked copy for the console. send() then resolves the URL against the base,
 * sets the headers (session headers only for the API host), copies the time-outs and hands an
 * HttpCall to its owner, starting it at once. The static helpers encode forms, compare origins,
 * turn an envelope into an HttpAnswer, map failure kinds to toasts and mask secrets for logging.
 * An HttpUtil keeps no per-request state, so it can be dropped right after the call.
 */
#include "app/utils/http_util.h"

#include "app/services/user_service.h"
#include "app/utils/api_client.h"
#include "app/utils/common_util.h"
#include "app/utils/http_call.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHttp, "station.http")

namespace {

// Null and invalid values become empty text, and booleans become "true" or "false". Doubles use
// the shortest round-trip form, so 0.1 gives "0.1" and 2.0 gives "2".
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
    // The match is a case-insensitive substring, so "orderCode" or "serialNo" is masked too.
    for (QLatin1StringView secret : secrets) {
        if (key.contains(secret, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Walks maps, lists, JSON objects and arrays recursively. The value under a masked key becomes
// mask whatever its type, and nothing beneath it is visited. JSON containers come back as
// QVariantMap or QVariantList, and maps inside lists are checked as well.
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
    // A QJsonValue wrapping a container is unwrapped and masked; a scalar becomes a plain variant.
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

} // namespace

// The base URL is read once, here, so a later change of the API host does not reach this object.
// Without an ApiClient, the production host is used.
HttpUtil::HttpUtil(ApiClient *api) : m_api(api)
{
    m_baseUrl = api ? api->apiHost() : apiHostFor(BuildKind::Production);
}

void HttpUtil::post(const QString &url, const QVariantMap &data, QObject *context, Callback done,
                    const Options &options)
{
    // Any content type containing "json", in any case, sends a compact JSON object; any other
    // sends a form. The header carries options.contentType as given.
    const bool json = options.contentType.contains(u"json"_s, Qt::CaseInsensitive);
    const QByteArray body =
        json ? QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact)
             : encodeForm(data);
    send(Method::Post, url, data, body, masked(data), context, std::move(done), options);
}

void HttpUtil::postJson(const QString &url, const Records::OrderedJsonObject &body, QObject *context,
                        Callback done, bool useLoading)
{
    // The body keeps the OrderedJsonObject's key order. The QJsonObject copy, whose keys are
    // sorted, serves only as the fields and the masked log text.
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
    // printedUrl is taken before GET fields join the query, so they never reach the log through
    // it.
    QUrl target = resolve(url, m_baseUrl);
    setup.printedUrl = target.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    // Fields follow any query already in the URL: "/list?page=1" with {size: 20} becomes
    // "/list?page=1&size=20". StrictMode fits, since encodeForm's output is fully percent-encoded.
    if (setup.isGet && !fields.isEmpty()) {
        const QString query = QString::fromLatin1(encodeForm(fields));
        target.setQuery(target.hasQuery() ? target.query(QUrl::FullyEncoded) + u'&' + query : query,
                        QUrl::StrictMode);
    }
    setup.request.setUrl(target);
    setup.body = body;
    setup.printedFields = printedFields;
    setup.useLoading = options.useLoading;
    // The final target is compared, so a full URL that names the API host counts as well as a
    // path.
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
    // Without a user service the version is "1.0.0"; otherwise it is appVersion + "." +
    // buildNumber.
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
        // Both id and token must be set. sentToken is recorded for HttpCall's session-end check.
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
    // A GET always declares the form type; a POST declares the caller's type.
    request.setRawHeader("Content-Type",
                         (setup.isGet ? QString::fromLatin1(formContentType) : options.contentType).toUtf8());

    // Without a context, the ApiClient owns the call. With neither, the call has no parent and
    // lives until it delivers.
    QObject *owner = context ? context : static_cast<QObject *>(m_api);
    auto *call = new HttpCall(m_api, std::move(setup), std::move(done), owner);
    call->start(m_api ? m_api->network() : nullptr);
}

QString HttpUtil::toastFor(ErrorKind kind)
{
    // An out-of-range value falls out of the switch and gets the same text as Unknown.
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

// The message text reaches the log only for BadResponse. Every kind ends with its toast from
// toastFor().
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

// QVariantMap iterates in key order, so fields come out sorted: {b: 1, a: "x y"} gives
// "a=x%20y&b=1". An empty map gives an empty body.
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

// A missing or null "data" gives an empty object. A code that is absent or not a whole number in
// range becomes missing (-1), so succeeded() is false.
HttpUtil::Answer HttpUtil::flatten(const QJsonObject &envelope)
{
    const QJsonValue data = envelope.value(u"data"_s);
    if (!data.isObject() && !data.isUndefined() && !data.isNull())
        return std::nullopt;
    return HttpAnswer(data.toObject(),
                      Records::readInt(envelope.value(u"code"_s)).value_or(ResultCode::missing));
}

// False without an ApiClient or a user service.
bool HttpUtil::printsContent(const ApiClient *api)
{
    const UserService *user = api ? api->userService() : nullptr;
    return user && user->isDev();
}

// Containers print as compact JSON. A scalar prints as its own text, unmasked, since only keys
// trigger masking.
QString HttpUtil::masked(const QVariant &value)
{
    const QJsonValue json = QJsonValue::fromVariant(maskedValue(value));
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return json.toVariant().toString();
}
