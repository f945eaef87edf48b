/*
 * A local HTTP server that test code drives by script. Each request is recorded (method, path,
 * query, lowercased headers, body, and the body parsed as JSON or form data if it is one of those)
 * and is then answered with the ApiAnswer scripted for its path. A one-shot queue for the path is
 * used first, then the path's standing answer, and otherwise a 404 with a warning. Each answer is
 * held in a shared Pending and sent by a zero-or-delayed single-shot timer; the Pending is
 * released only after the event loop returns. StalledListener, a raw loopback socket with a full
 * backlog, gives an origin where connecting hangs.
 */
#include "support/api_fixture.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>
#include <QtTest/QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// '+' becomes a space before percent-decoding, so "a+b%2B" becomes "a b%2B" and then "a b+".
QString formDecode(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

// Any method not listed is recorded as "OTHER".
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    default:
        return "OTHER";
    }
}

// Builds {"code":…,"msg":…,"data":…}. A null msg leaves the key out, while an empty msg writes "".
QByteArray envelope(int code, const QString &msg, const QJsonObject &data)
{
    QJsonObject body{{u"code"_s, code}};
    if (!msg.isNull())
        body.insert(u"msg"_s, msg);
    body.insert(u"data"_s, data);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

// A name found in the query wins over the same name in the form body; a name found in neither
// gives an empty string.
QString RecordedRequest::param(const QString &name) const
{
    if (query.hasQueryItem(name))
        return query.queryItemValue(name, QUrl::FullyDecoded);
    return form.value(name).toString();
}

bool RecordedRequest::hasParam(const QString &name) const
{
    return query.hasQueryItem(name) || form.contains(name);
}

// Inserting into a map overwrites, so a repeated query key keeps its last value.
QVariantMap RecordedRequest::queryMap() const
{
    QVariantMap map;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        map.insert(key, value);
    return map;
}

ApiAnswer ApiAnswer::ok(const QVariantMap &data)
{
    ApiAnswer answer;
    answer.body = envelope(0, u"success"_s, QJsonObject::fromVariantMap(data));
    return answer;
}

ApiAnswer ApiAnswer::code(int code, const QString &msg, const QVariantMap &data)
{
    ApiAnswer answer;
    answer.body = envelope(code, msg, QJsonObject::fromVariantMap(data));
    return answer;
}

// A scalar is wrapped in an array and the brackets are then cut off: 5 gives "[5]" and then "5";
// "x" gives "[\"x\"]" and then "\"x\"".
ApiAnswer ApiAnswer::json(const QJsonValue &body)
{
    ApiAnswer answer;
    if (body.isObject())
        answer.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        answer.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else // a bare scalar: write it by hand, QJsonDocument only holds containers
        answer.body = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return answer;
}

ApiAnswer ApiAnswer::raw(const QByteArray &body, const QByteArray &contentType)
{
    ApiAnswer answer;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

ApiAnswer ApiAnswer::http(int status, const QByteArray &body)
{
    ApiAnswer answer;
    answer.httpStatus = status;
    answer.body = body;
    answer.contentType = "text/plain";
    return answer;
}

// Because headers is no longer empty, respond writes this answer line by line, with the Location
// header included.
ApiAnswer ApiAnswer::redirect(const QString &location)
{
    ApiAnswer answer = http(302);
    answer.headers.append({"Location", location.toUtf8()});
    return answer;
}

// The connection is aborted instead of answered.
ApiAnswer ApiAnswer::dropped()
{
    ApiAnswer answer;
    answer.drop = true;
    return answer;
}

// No timer is started, so the request gets no answer and stays pending until the fixture is
// destroyed.
ApiAnswer ApiAnswer::never()
{
    ApiAnswer answer;
    answer.silent = true;
    return answer;
}

// Holds everything one reply needs. Owned by shared_ptr in m_pending, so the timer's lambda can
// hold it weakly and do nothing once it is gone.
struct ApiFixture::Pending
{
    Pending(QHttpServerResponder &&r, ApiAnswer a) : responder(std::move(r)), answer(std::move(a)) {}
    QHttpServerResponder responder;
    ApiAnswer answer;
    QPointer<QTcpSocket> socket;
    QTimer timer;
};

ApiFixture::ApiFixture(QObject *parent) : QAbstractHttpServer(parent)
{
    // Port 0 lets the system choose a free port; listen gives 0 when it fails.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("ApiFixture: cannot listen on 127.0.0.1");
}

ApiFixture::~ApiFixture()
{
    // Responders must go while the server and its sockets still exist.
    m_pending.clear();
}

QString ApiFixture::origin() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}

// Replaces the standing answer for the path.
ApiFixture &ApiFixture::on(const QString &path, const ApiAnswer &answer)
{
    m_answers.insert(path, answer);
    return *this;
}

// Answers queued here are used first, in order: with on(p, A), once(p, B) and once(p, C), the
// answers are B, then C, then A every time after that.
ApiFixture &ApiFixture::once(const QString &path, const ApiAnswer &answer)
{
    m_onceAnswers[path].append(answer);
    return *this;
}

QList<RecordedRequest> ApiFixture::requests(const QString &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

int ApiFixture::count(const QString &path) const
{
    return int(requests(path).size());
}

// An empty path picks the most recent request of any path; with no match, this gives a default
// RecordedRequest.
RecordedRequest ApiFixture::last(const QString &path) const
{
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
        if (path.isEmpty() || it->path == path)
            return *it;
    }
    return {};
}

// Runs the event loop until the path has at least the given number of requests; gives false on
// time-out.
bool ApiFixture::waitFor(const QString &path, int times, int timeoutMs)
{
    return QTest::qWaitFor([&] { return count(path) >= times; }, timeoutMs);
}

// Clears requests and scripts only. Requests already pending keep the answer they copied when they
// arrived.
void ApiFixture::reset()
{
    m_requests.clear();
    m_answers.clear();
    m_onceAnswers.clear();
}

// A queue that has been used up falls through to the standing answer, just as a queue that never
// existed does.
ApiAnswer ApiFixture::answerFor(const QString &path)
{
    auto queued = m_onceAnswers.find(path);
    if (queued != m_onceAnswers.end() && !queued->isEmpty())
        return queued->takeFirst();
    auto it = m_answers.constFind(path);
    if (it != m_answers.cend())
        return *it;
    qWarning().noquote() << "ApiFixture: no answer scripted for" << path << "- answering 404";
    return ApiAnswer::http(404, "no answer scripted for " + path.toUtf8());
}

bool ApiFixture::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.query = request.query();
    for (const auto &[name, value] : request.headers())
        recorded.headers.insert(name.toLower(), value);
    recorded.body = request.body();

    // Header names were lowercased above, so the lookup uses lowercase. A JSON body that fails to
    // parse leaves json unset.
    const QByteArray type = recorded.headers.value("content-type").toLower();
    if (type.contains("json")) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(recorded.body, &error);
        if (error.error == QJsonParseError::NoError)
            recorded.json =
                document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    } else if (type.contains("x-www-form-urlencoded") && !recorded.body.isEmpty()) {
        // Parts are split on '&'. A part with no '=' becomes a key with an empty value. formItems
        // keeps order and duplicates, while form keeps the last value of each key.
        for (const QByteArray &part : recorded.body.split('&')) {
            const qsizetype eq = part.indexOf('=');
            const QString key = formDecode(eq < 0 ? part : part.left(eq));
            const QString value = eq < 0 ? QString() : formDecode(part.mid(eq + 1));
            recorded.formItems.append({key, value});
            recorded.form.insert(key, value);
        }
    }
    m_requests.append(recorded);

    // The answer is chosen when the request arrives, so later scripting does not change a reply
    // that is delayed.
    auto pending = std::make_shared<Pending>(makeResponder(request, socket), answerFor(recorded.path));
    pending->socket = socket;
    m_pending.append(pending);
    if (!pending->answer.silent) {
        // Never answer from inside the server's read handler: a drop would pull
        // the socket out from under it.
        pending->timer.setSingleShot(true);
        connect(&pending->timer, &QTimer::timeout, this, [this, weak = std::weak_ptr<Pending>(pending)] {
            if (auto p = weak.lock())
                respond(p);
        });
        // Even a delay of 0 waits for the event loop, so the reply never comes from inside
        // handleRequest.
        pending->timer.start(pending->answer.delayMs);
    }
    // Emitted after the request is recorded, so a handler of received sees the request in count
    // and last.
    Q_EMIT received(recorded.path);
    return true;
}

void ApiFixture::respond(const std::shared_ptr<Pending> &pending)
{
    // The client may have gone meanwhile (its own time-out): writing then is a use-after-free.
    if (pending->socket && pending->socket->state() == QAbstractSocket::ConnectedState) {
        // A dropped answer closes the connection with no reply at all.
        if (pending->answer.drop) {
            pending->socket->abort();
        } else if (pending->answer.headers.isEmpty()) {
            // Without extra headers a single write sends the status, the content type and the
            // body.
            pending->responder.write(pending->answer.body, pending->answer.contentType,
                                     QHttpServerResponder::StatusCode(pending->answer.httpStatus));
        } else {
            // With extra headers the reply is written part by part: status line, Content-Type,
            // Content-Length, the extra headers, then the body.
            QHttpServerResponder &responder = pending->responder;
            responder.writeStatusLine(QHttpServerResponder::StatusCode(pending->answer.httpStatus));
            responder.writeHeader("Content-Type", pending->answer.contentType);
            responder.writeHeader("Content-Length", QByteArray::number(pending->answer.body.size()));
            for (const auto &[name, value] : std::as_const(pending->answer.headers))
                responder.writeHeader(name, value);
            responder.writeBody(pending->answer.body);
        }
    }
    // Leave the responder alive until the event loop is back in the server.
    QTimer::singleShot(0, this, [this, pending] { m_pending.removeOne(pending); });
}

void ApiFixture::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

// Binds to loopback port 0 with a backlog of 0, then reads back the chosen port. Any failed call
// returns early and leaves m_ok false.
StalledListener::StalledListener()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listener, 0) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);

    // Nobody accepts: connect until one handshake no longer completes. The
    // kernel then drops every further SYN, which is a connect that hangs.
    for (int attempt = 0; attempt < 16 && !m_ok; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return;
        m_fillers.append(fd);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
            continue;
        pollfd probe{fd, POLLOUT, 0};
        if (::poll(&probe, 1, 100) == 0)
            m_ok = true;
    }
}

// Closing the filler sockets frees the backlog, so the listener is closed after them.
StalledListener::~StalledListener()
{
    for (int fd : std::as_const(m_fillers))
        ::close(fd);
    if (m_listener >= 0)
        ::close(m_listener);
}

QString StalledListener::origin() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}
