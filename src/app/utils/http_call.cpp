/*
 * Runs one HTTP request from sending to its callback. start() shows the overlay, checks
 * reachability, sends the request and arms three single-shot timers: connect, receive and an
 * overall deadline. Upload progress or requestSent stops the connect timer, and requestSent starts
 * the receive timer, which each header or data arrival restarts. A timer or an oversize download
 * aborts the reply, and each reply's end goes through finished(). finished() picks the outcome
 * from flags set before the abort, then from the HTTP status, the JSON body and the envelope code.
 * Every path ends in deliver(), which takes the callback, schedules deletion and runs the callback
 * once.
 */
#include "app/utils/http_call.h"

#include "app/services/session.h"
#include "app/services/user_service.h"
#include "app/utils/api_client.h"
#include "app/utils/common_util.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::StringLiterals;

HttpCall::HttpCall(ApiClient *api, Setup setup, HttpUtil::Callback done, QObject *owner)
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
    connect(&m_deadline, &QTimer::timeout, this, [this] { timeOut(HttpUtil::ErrorKind::ReceiveTimeout); });
}

HttpCall::~HttpCall()
{
    // A non-null m_reply means finished() has not run yet. Disconnecting first keeps the abort's
    // finished signal from reaching a call that is being destroyed.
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

// An empty sentToken means the request carried no session, so it never counts as current.
// Otherwise the token must equal the signed-in user's token at this moment.
bool HttpCall::isCurrentSession() const
{
    UserService *user = m_api ? m_api->userService() : nullptr;
    const std::optional<UserModel> current = user ? user->currentUser() : std::nullopt;
    return !m_setup.sentToken.isEmpty() && current && current->token == m_setup.sentToken;
}

void HttpCall::start(QNetworkAccessManager *network)
{
    // Started before any early return, so printSummary's milliseconds cover the whole call.
    m_elapsed.start();
    if (m_setup.useLoading && m_common)
        m_common->showLoading();
    // An unreachable host is never sent to: the overlay just shown is hidden, a network toast
    // appears, and the callback gets nullopt without going through fail().
    if (m_api && !m_api->reaches(m_setup.request.url())) {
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
        QTimer::singleShot(0, this, [this] { fail(HttpUtil::ErrorKind::Unknown, u"no network manager"_s); });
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
    // Any uploaded byte shows the connection is up; the total is ignored.
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0)
            m_connectTimer.stop(); // connected; a long upload is not a connect time-out
    });
    // Until requestSent starts the receive timer, restartReceive() does nothing, because that
    // timer is not yet active.
    connect(m_reply, &QNetworkReply::requestSent, this, [this] {
        m_connectTimer.stop();
        m_receiveTimer.start(m_setup.receiveTimeoutMs);
    });
    // The receive time-out is the longest wait for the next piece of the answer.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { restartReceive(); });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] { restartReceive(); });
    // Either the bytes received so far or the announced total above maxAnswerBytes (5 MiB) aborts
    // the reply. m_tooLarge lets finished() report BadResponse rather than the cancel the abort
    // produces.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_reply && (received > HttpUtil::maxAnswerBytes || total > HttpUtil::maxAnswerBytes)) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] { finished(); });
    // Both timers run from the hand-over. With the defaults of 5000 and 30000 ms, an answer
    // trickling one piece every 4 s keeps the receive timer alive but still ends at 30 s.
    m_connectTimer.start(m_setup.connectTimeoutMs);
    m_deadline.start(m_setup.deadlineMs);
}

// Only pushes the window out while the timer runs. Headers arriving 3 s into a 5000 ms window move
// its end to 8 s.
void HttpCall::restartReceive()
{
    if (m_receiveTimer.isActive())
        m_receiveTimer.start(m_setup.receiveTimeoutMs);
}

// A timer firing after finished() has cleared m_reply does nothing. The kind is recorded before
// the abort, so finished() sees it however soon the reply ends.
void HttpCall::timeOut(HttpUtil::ErrorKind kind)
{
    if (!m_reply)
        return;
    m_timedOut = kind;
    m_reply->abort(); // finishes as "cancelled"; m_timedOut keeps the real kind
}

// m_reply is cleared first, so the destructor and timeOut() treat the call as done. deleteLater is
// used because this runs from the reply's own signal. All three timers stop so none fires into a
// finished call.
void HttpCall::finished()
{
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    m_connectTimer.stop();
    m_receiveTimer.stop();
    m_deadline.stop();

    // Flags set before an abort win over the reply's own error, which would read as a cancel.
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
    // No HTTP status means no response arrived. An abort not caused by a timer or the size limit
    // is Cancel; any other network error is Unknown, and its text passes through printable().
    if (!status.isValid()) {
        const auto kind = reply->error() == QNetworkReply::OperationCanceledError
                              ? HttpUtil::ErrorKind::Cancel
                              : HttpUtil::ErrorKind::Unknown;
        fail(kind, printable(reply->errorString()));
        return;
    }
    const int code = status.toInt();
    m_httpStatus = code;
    // The status is kept for fail()'s log line: a 404 prints as "404 (HTTP status 404)" in
    // production builds.
    if (code < 200 || code > 299) {
        fail(HttpUtil::ErrorKind::BadResponse, u"HTTP status %1"_s.arg(code));
        return;
    }

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    // An empty body, a JSON array or a parse error all fail as Unknown.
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
    // The server's message shows for a missing or non-integer code and for any code other than 0,
    // 200 or 30002. An empty or non-string msg falls back to a generic text. The call still goes
    // on to deliver the answer.
    if (!envelopeCode ||
        (*envelopeCode != ResultCode::success && *envelopeCode != ResultCode::updateSuccess &&
         *envelopeCode != ResultCode::noToast)) {
        const QJsonValue msg = envelope.value(u"msg"_s);
        if (m_common)
            m_common->showToast(msg.isString() && !msg.toString().isEmpty() ? msg.toString()
                                                                            : u"服务器错误"_s);
    }
    // Only a session end from the API host, answering the current token, expires the session; one
    // from another host is only logged.
    if (envelopeCode == ResultCode::sessionExpired) {
        if (m_setup.fromApiHost && !isCurrentSession()) {
            // Late news of a session that is over already (signed out, or another sign-in since).
            qCInfo(lcHttp) << "ignoring a session end answering an earlier session's request";
        } else if (m_setup.fromApiHost) {
            // expire() may destroy the owning page and, with it, this call. The QPointer shows
            // that, and the method returns without touching members or running the callback.
            QPointer<HttpCall> guard(this);
            if (Session *session = m_api ? m_api->session() : nullptr)
                session->expire();
            if (!guard)
                return; // the caller's page went with the stack
        } else {
            qCWarning(lcHttp).noquote() << "ignoring a session end from" << m_setup.printedUrl;
        }
    }

    // Only a "data" that is present but not an object fails here.
    const HttpUtil::Answer answer = HttpUtil::flatten(envelope);
    if (!answer) {
        fail(HttpUtil::ErrorKind::Unknown, u"\"data\" is not a JSON object"_s);
        return;
    }
    // Development builds log POST answers with secret keys masked and print nothing for a GET
    // success; production builds print the one-line summary.
    if (m_setup.printsContent && !m_setup.isGet) {
        qCInfo(lcHttp).noquote() << "post success--url------" + m_setup.printedUrl + "\n---data------" +
                                        m_setup.printedFields + " \n---response------" +
                                        HttpUtil::masked(*answer);
    } else if (!m_setup.printsContent) {
        printSummary(QString::number(m_httpStatus));
    }
    // The overlay is hidden before the callback runs.
    if (m_setup.useLoading && m_common)
        m_common->dismissLoading();
    deliver(answer);
}

// Hides the overlay whether or not this call showed it. A GET failure also gets a fixed toast
// before formatError's toast for the kind.
void HttpCall::fail(HttpUtil::ErrorKind kind, const QString &text)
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

// Moving the callback out leaves m_done empty, so nothing can run it twice. Deletion is only
// scheduled, so the call outlives the callback even if the callback destroys the owner.
void HttpCall::deliver(const HttpUtil::Answer &answer)
{
    HttpUtil::Callback done = std::move(m_done);
    deleteLater();
    if (done)
        done(answer);
}

// Prints, for example, "POST /order/assignment 200 123 ms": the path only, never the query or the
// fields.
void HttpCall::printSummary(const QString &status) const
{
    qCInfo(lcHttp).noquote() << u"%1 %2 %3 %4 ms"_s
                                    .arg(m_setup.isGet ? u"GET"_s : u"POST"_s, m_setup.request.url().path(),
                                         status)
                                    .arg(m_elapsed.elapsed());
}

// Both the encoded and the display form of the full URL are replaced with printedUrl, which has no
// query or user info.
QString HttpCall::printable(QString text) const
{
    const QUrl url = m_setup.request.url();
    return text.replace(url.toString(), m_setup.printedUrl)
        .replace(url.toDisplayString(), m_setup.printedUrl);
}
