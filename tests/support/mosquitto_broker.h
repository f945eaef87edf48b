#pragma once

#include "platform/mqtt/mqtt_link.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

// A mosquitto broker on a free loopback port, started by the test itself and
// configured as a deployment would be: no anonymous clients, a password file
// and topic rights (no persistence, Nagle off so that a QoS 2 round trip takes
// about a millisecond). stop() and start() again keep the port and the logins.
//
// Logins added while the broker runs are written at once and the broker
// rereads its files (SIGHUP) before the call returns. Passwords never go on a
// command line: they are hashed in an owner-only file of the broker's folder.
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

    // Loads this broker plugin with these options ("grants_file" and a path:
    // plugin_opt_grants_file) from the next start() on.
    void setPlugin(const QString &path, const QList<std::pair<QString, QString>> &options);
    // A file of the broker's own owner-only folder, for the plugin's options.
    [[nodiscard]] QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // A login with its topic rights, each an acl_file line ("topic read x/y").
    bool addLogin(const QString &user, const QString &password, const QStringList &rights);
    // The rights of a vehicle manager: write the command and safety topics and
    // read the state topic of these vehicles, nothing else.
    bool addDriver(qint64 userId, const QString &token, const QList<qint64> &vehicleIds);
    // The vehicle's own login "vehicle_<id>": reads its command and safety
    // topics, writes its state topic. Added once.
    bool addVehicle(qint64 vehicleId);
    // This broker for a login added before (none for an unknown user).
    [[nodiscard]] MqttLink link(const QString &user = {}) const;
    [[nodiscard]] static QString vehicleUser(qint64 vehicleId);

    // Starts and waits until the broker says it runs (its port answers and a
    // reload no longer ends it); false with error() set otherwise.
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
    struct Login
    {
        QString user;
        QString password;
        QStringList rights;
    };

    bool writeLogins();
    bool reload();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QString m_log;
    QString m_certFile;
    QString m_keyFile;
    bool m_verbose = false;
    QString m_plugin;
    QList<std::pair<QString, QString>> m_pluginOptions;
    QList<Login> m_logins;
    // Whether the files hold every login.
    bool m_written = false;
};
