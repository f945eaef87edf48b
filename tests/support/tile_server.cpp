/*
 * Serves tile GETs: each one is recorded, the script chooses an Answer, and the responder waits in
 * a shared Pending until its timer fires or release() is called. respond writes an ordinary
 * answer, while sendHuge streams zero bytes in 64 KiB chunks driven by bytesWritten. m_pending
 * owns each Pending, and the lambdas hold only weak_ptrs, so a Pending dropped from the list is
 * never kept alive by a pending signal.
 */
#include "support/tile_server.h"

#include <QBuffer>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

using namespace Qt::StringLiterals;

struct TileServer::Pending
{
    Pending(QHttpServerResponder &&r, QTcpSocket *s, Answer a, QByteArray b)
        : responder(std::move(r)), socket(s), answer(std::move(a)), body(std::move(b))
    {}
    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
    Answer answer;
    QByteArray body;
    QTimer timer;
    // Once either flag is set, the request no longer counts as open.
    bool answered = false;
    bool gone = false;
    qint64 hugeSent = 0;
};

TileServer::TileServer(QObject *parent) : QAbstractHttpServer(parent)
{
    // listen returns the chosen port, or 0 when it fails.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("TileServer: cannot listen on 127.0.0.1");
    m_clock.start();
}

TileServer::~TileServer()
{
    // Drops the Pendings, with their responders and timers, before the base server is destroyed.
    m_pending.clear();
}

QString TileServer::urlTemplate() const
{
    return u"http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png"_s.arg(m_port);
}

int TileServer::count(const TileId &tile) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&tile](const Request &request) { return request.tile == tile; }));
}

QByteArray TileServer::png(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QImage TileServer::blank(QRgb colour)
{
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

bool TileServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Anything but a GET of this form returns false, which sends it to missingHandler for a 404.
    static const QRegularExpression path(u"^/tiles/(\\d+)/(\\d+)/(\\d+)\\.png$"_s);
    const QRegularExpressionMatch match = path.match(request.url().path());
    if (!match.hasMatch() || request.method() != QHttpServerRequest::Method::Get)
        return false;
    Request recorded;
    recorded.tile = {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    for (const auto &[name, value] : request.headers())
        recorded.headers.insert(name.toLower(), value);
    recorded.atMs = m_clock.elapsed();
    m_requests.append(recorded);

    // count already includes the request just appended, so the first request for a tile gets
    // attempt 1. With no script, the default Answer is a 200 after 0 ms with the painted picture.
    const Answer answer = m_script ? m_script(recorded.tile, count(recorded.tile)) : Answer();
    QByteArray body;
    // A body is built only for a plain 200; any other status goes out with an empty body.
    if (answer.status == 200 && answer.hugeBytes == 0)
        body = answer.body ? *answer.body : png(m_painter ? m_painter(recorded.tile) : blank());
    auto pending = std::make_shared<Pending>(makeResponder(request, socket), socket, answer, body);
    m_pending.append(pending);
    // A client that leaves before its answer counts as cut off once; the lambda does nothing for a
    // request already answered.
    connect(socket, &QTcpSocket::disconnected, this, [this, weak = std::weak_ptr<Pending>(pending)] {
        if (auto p = weak.lock(); p && !p->answered && !p->gone) {
            p->gone = true;
            ++m_cutOff;
        }
    });
    // Counted after appending, so the new request is included in the peak.
    countOpen();
    // A never answer gets no timer and waits for release().
    if (!answer.never) {
        pending->timer.setSingleShot(true);
        connect(&pending->timer, &QTimer::timeout, this, [this, weak = std::weak_ptr<Pending>(pending)] {
            if (auto p = weak.lock())
                respond(p);
        });
        // Even a delay of 0 answers from the event loop, after handleRequest has returned.
        pending->timer.start(answer.delayMs);
    }
    return true;
}

void TileServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

int TileServer::open() const
{
    return int(std::count_if(m_pending.cbegin(), m_pending.cend(),
                             [](const auto &p) { return !p->answered && !p->gone; }));
}

void TileServer::countOpen()
{
    m_mostOpen = std::max(m_mostOpen, open());
}

void TileServer::respond(const std::shared_ptr<Pending> &pending)
{
    if (pending->answer.hugeBytes > 0)
        return sendHuge(pending);
    // With the client gone, nothing is written, but the request is still marked answered and
    // removed.
    if (!pending->gone && pending->socket && pending->socket->state() == QAbstractSocket::ConnectedState) {
        QHttpServerResponder &responder = pending->responder;
        responder.writeStatusLine(QHttpServerResponder::StatusCode(pending->answer.status));
        const QByteArray type = pending->answer.contentType.value_or("image/png");
        if (pending->answer.status == 200 && !type.isEmpty())
            responder.writeHeader("Content-Type", type);
        // Content-Length always follows the body, so a non-200 answer declares 0.
        responder.writeHeader("Content-Length", QByteArray::number(pending->body.size()));
        for (const auto &[name, value] : std::as_const(pending->answer.headers))
            responder.writeHeader(name, value);
        responder.writeBody(pending->body);
    }
    pending->answered = true;
    // Leave the responder alive until the event loop is back in the server.
    QTimer::singleShot(0, this, [this, pending] { m_pending.removeOne(pending); });
}

void TileServer::release()
{
    const auto pending = m_pending;
    for (const auto &p : pending) {
        if (!p->answered && !p->gone) {
            // Stopping the timer keeps it from answering the same request a second time later.
            p->timer.stop();
            respond(p);
        }
    }
}

void TileServer::sendHuge(const std::shared_ptr<Pending> &pending)
{
    QTcpSocket *socket = pending->socket;
    if (pending->gone || !socket || socket->state() != QAbstractSocket::ConnectedState) {
        pending->answered = true;
        return;
    }
    const Answer &answer = pending->answer;
    QHttpServerResponder &responder = pending->responder;
    responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
    responder.writeHeader("Content-Type", answer.status == 200 ? "image/png" : "text/html");
    // With the length declared, the request stays unanswered, so open() still counts it.
    if (answer.hugeDeclared)
        responder.writeHeader("Content-Length", QByteArray::number(answer.hugeBytes));
    else
        responder.writeHeader("Connection", "close");
    responder.writeBody(QByteArray());
    if (answer.hugeDeclared)
        return; // held: the client has to decide on the headers alone
    // A few chunks ahead of what the client has read, no more.
    static constexpr qint64 chunk = 64 * 1024;
    const QByteArray zeros(chunk, '\0');
    auto more = [this, weak = std::weak_ptr<Pending>(pending), zeros] {
        auto p = weak.lock();
        if (!p || p->gone || p->answered || !p->socket)
            return;
        // Keeps at most four chunks queued, and each bytesWritten tops the queue up. For example,
        // 200000 bytes go out at once as 65536, 65536, 65536 and 3392, because 196608 is still
        // under 262144.
        while (p->hugeSent < p->answer.hugeBytes && p->socket->bytesToWrite() < 4 * chunk) {
            const qint64 size = std::min<qint64>(chunk, p->answer.hugeBytes - p->hugeSent);
            p->socket->write(zeros.constData(), size);
            p->hugeSent += size;
            m_hugeSent += size;
        }
        // When the body is complete, the socket closes after its buffered bytes are written, and
        // later bytesWritten calls return early.
        if (p->hugeSent == p->answer.hugeBytes) {
            p->answered = true;
            p->socket->disconnectFromHost();
            QTimer::singleShot(0, this, [this, p] { m_pending.removeOne(p); });
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, more);
    // The first call fills the queue; after that, bytesWritten keeps it going.
    more();
}
