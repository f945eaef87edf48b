#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A mosquitto broker on a free loopback port, started by the test itself
// (anonymous, no persistence, Nagle off so that a QoS 2 round trip takes about
// a millisecond). stop() and start() again keep the port.
class MosquittoBroker
{
public:
    MosquittoBroker();
    ~MosquittoBroker();

    // Serves TLS with this certificate and key (PEM) from the next start() on.
    void setTls(const QString &certFile, const QString &keyFile);

    // Logs every packet in and out (from the next start() on), so that a test
    // can read the order in which the broker saw them.
    void setVerbose(bool verbose) { m_verbose = verbose; }

    // Starts and waits until the port answers; false with error() set otherwise.
    bool start();
    // Terminates the broker; its clients see the connection drop.
    void stop();
    bool restart();
    [[nodiscard]] bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString error() const { return m_error; }
    // Everything the broker logged so far.
    [[nodiscard]] QString log();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QString m_log;
    QString m_certFile;
    QString m_keyFile;
    bool m_verbose = false;
};
