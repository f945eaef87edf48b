#include "support/mosquitto_broker.h"

#include "support/standin_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {
QString findBroker()
{
    QString path = QStandardPaths::findExecutable(u"mosquitto"_s);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(u"mosquitto"_s, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
    return path;
}
} // namespace

MosquittoBroker::MosquittoBroker()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
}

void MosquittoBroker::setTls(const QString &certFile, const QString &keyFile)
{
    m_certFile = certFile;
    m_keyFile = keyFile;
}

bool MosquittoBroker::start()
{
    if (isRunning())
        return true;
    const QString broker = findBroker();
    if (broker.isEmpty()) {
        m_error = u"mosquitto is not installed (run scripts/bootstrap)"_s;
        return false;
    }
    if (!m_port)
        m_port = StandinServer::freePort();
    const QString config = m_dir.filePath(u"mosquitto.conf"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = u"cannot write "_s + config;
        return false;
    }
    file.write(
        u"listener %1 127.0.0.1\nallow_anonymous true\nset_tcp_nodelay true\npersistence false\n"
        "log_dest stderr\nlog_timestamp false\nlog_type error\nlog_type warning\nlog_type notice\nlog_type information\n"_s
            .arg(m_port)
            .toUtf8());
    if (m_verbose)
        file.write("log_type all\n");
    if (!m_certFile.isEmpty())
        file.write(u"certfile %1\nkeyfile %2\n"_s.arg(m_certFile, m_keyFile).toUtf8());
    file.close();
    m_process.start(broker, {u"-c"_s, config});
    if (!m_process.waitForStarted(5000)) {
        m_error = u"mosquitto did not start: "_s + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning)
            break;
        QTcpSocket probe;
        probe.connectToHost(u"127.0.0.1"_s, m_port);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        QThread::msleep(20);
    }
    m_error = u"mosquitto did not start: "_s + log();
    stop();
    return false;
}

void MosquittoBroker::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    m_log += QString::fromUtf8(m_process.readAll());
}

bool MosquittoBroker::restart()
{
    stop();
    return start();
}

QString MosquittoBroker::log()
{
    m_log += QString::fromUtf8(m_process.readAll());
    return m_log;
}
