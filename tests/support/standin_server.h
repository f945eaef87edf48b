#pragma once

#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStringList>

// The stand-in station server (tools/standin, Node) run as a child process on
// a free loopback port, with a blocking client for its control paths.
class StandinServer
{
public:
    explicit StandinServer(QStringList extraArgs = {});
    ~StandinServer();

    // Starts on `port` (a free one when 0) and waits until it listens.
    bool start(quint16 port = 0);
    // Kills the process (sockets die with it, as with a crashed server).
    void stop();
    [[nodiscard]] bool isRunning() const { return m_process.state() == QProcess::Running; }

    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString baseUrl() const;
    // Everything the server printed so far.
    [[nodiscard]] QString output();
    // Forgets what it printed so far (a long run would keep every request line).
    void discardOutput();
    [[nodiscard]] QString error() const { return m_error; }

    // The envelope's "data" of a request, null when it failed.
    QJsonValue get(const QString &path);
    QJsonValue post(const QString &path, const QByteArray &json = "{}");

    static quint16 freePort();

private:
    QJsonValue request(const QString &method, const QString &path, const QByteArray &body);

    QStringList m_extraArgs;
    QProcess m_process;
    QNetworkAccessManager m_network;
    QString m_output;
    QString m_error;
    quint16 m_port = 0;
};
