#pragma once

#include "support/mosquitto_broker.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>

// The vehicle stand-in (tools/vehicle_peer) as a child process: every line it
// prints is kept as a JSON object; lines written with send() go to the
// vehicle's state topic.
class VehiclePeer : public QObject
{
    Q_OBJECT

public:
    explicit VehiclePeer(QObject *parent = nullptr);
    ~VehiclePeer() override;

    // Starts with the vehicle's own login on this broker (added if missing)
    // and waits until both topics are subscribed. The vehicle's own guard
    // (stale commands stop it) is off unless `extraArgs` turn it on with
    // "--guard-ms": most sessions under test run on a clock of their own.
    bool start(MosquittoBroker &broker, qint64 vehicleId, const QString &script = QStringLiteral("takeover"),
               const QStringList &extraArgs = {});
    void stop();

    // Publishes one state message as it stands.
    void send(const QByteArray &stateJson);

    // The lines with this "event" ("command", "safety", "state", "ready", ...).
    [[nodiscard]] QList<QJsonObject> events(const QString &event) const;
    // The decoded commands, in order.
    [[nodiscard]] QList<QJsonObject> commands() const;
    // The safety messages' payloads, parsed, each with the line's "recvMs" added.
    [[nodiscard]] QList<QJsonObject> safetyMessages() const;
    // Waits (running the event loop) until at least `count` lines of `event` arrived.
    bool waitFor(const QString &event, int count, int timeoutMs = 5000);

    [[nodiscard]] QString errorOutput() const { return m_errors; }
    static QString program();

private:
    void readLines();

    QProcess m_process;
    QByteArray m_buffer;
    QList<QJsonObject> m_lines;
    QString m_errors;
};
