#include "support/standin_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

using namespace Qt::StringLiterals;

StandinServer::StandinServer(QStringList extraArgs) : m_extraArgs(std::move(extraArgs))
{
    // Merged channels put stderr into output() too, so start() sees a node error such as
    // EADDRINUSE.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Requests go straight to the local server, whatever proxy the system sets.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

StandinServer::~StandinServer()
{
    stop();
}

// Listening on port 0 lets the system pick a free port; the probe closes on return, so the port is
// free only until another program takes it, and 0 comes back if listening failed.
quint16 StandinServer::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool StandinServer::start(quint16 port)
{
    stop();
    const QString dir = QString::fromUtf8(STANDIN_DIR);
    // Checked before launching, so a missing install gives this message instead of node's own.
    if (!QDir(dir).exists(u"node_modules/socket.io"_s)) {
        m_error = u"socket.io is not installed in %1 (run scripts/bootstrap)"_s.arg(dir);
        return false;
    }
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    if (node.isEmpty()) {
        m_error = u"node is not on PATH"_s;
        return false;
    }
    // Another program on the machine can take a free port before node listens
    // on it: a port chosen here is chosen again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A given port is kept on every attempt; port 0 picks a fresh free port each time.
        m_port = port ? port : freePort();
        m_output.clear();
        m_process.setWorkingDirectory(dir);
        m_process.start(node,
                        QStringList{u"server.js"_s, u"--port"_s, QString::number(m_port)} + m_extraArgs);
        const QDeadlineTimer deadline(10000);
        // Polls in reads of up to 100 ms for 10 s at most; a process that exits ends the wait at
        // once.
        while (!deadline.hasExpired()) {
            if (m_process.state() == QProcess::NotRunning)
                break;
            m_process.waitForReadyRead(100);
            if (output().contains(u"stand-in station server on"_s))
                return true;
        }
        m_error = u"stand-in did not start: "_s + output();
        stop();
        // Retries only when the port was chosen here and the failure mentions EADDRINUSE, three
        // attempts in all.
        if (port || !m_error.contains(u"EADDRINUSE"_s))
            break;
    }
    return false;
}

void StandinServer::stop()
{
    // Does nothing when the process is not running, so repeated calls and the destructor's call
    // after the first have no effect.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
    // Reads what remained after the kill, so output() still shows what the process printed before
    // it ended.
    m_output += QString::fromUtf8(m_process.readAll());
}

QString StandinServer::baseUrl() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}

QString StandinServer::output()
{
    // Appends what arrived since the last read; the whole text since start is kept.
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}

void StandinServer::discardOutput()
{
    // Drops both what is pending and what was kept, so later output() calls see only new lines.
    m_process.readAll();
    m_output.clear();
}

QJsonValue StandinServer::get(const QString &path)
{
    return request(u"GET"_s, path, {});
}

QJsonValue StandinServer::post(const QString &path, const QByteArray &json)
{
    return request(u"POST"_s, path, json);
}

QJsonValue StandinServer::request(const QString &method, const QString &path, const QByteArray &body)
{
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // Any method other than GET is sent as POST.
    QNetworkReply *reply = method == u"GET"_s ? m_network.get(request) : m_network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer also quits the loop, so an unanswered request returns after 5 s.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // An unfinished reply gives an empty answer, which parses to an empty object.
    const QByteArray answer = reply->isFinished() ? reply->readAll() : QByteArray();
    // abort() ends a request still pending; deleteLater frees the reply on a later event loop
    // turn.
    reply->abort();
    reply->deleteLater();
    // A body that is not a JSON object, or lacks "data", yields an undefined value.
    return QJsonDocument::fromJson(answer).object().value(u"data"_s);
}
