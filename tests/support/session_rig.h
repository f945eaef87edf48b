#pragma once

#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/manual_tick_source.h"
#include "support/mosquitto_broker.h"
#include "support/vehicle_peer.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <functional>

class TcpRelay;

// One remote-control session of user 7 against a real broker and the
// vehicle stand-in, ticked by hand on a clock of its own (or on the real
// timer and clock).
struct SessionRig
{
    static constexpr qint64 startMs = 1700000000000;
    static constexpr qint64 userId = 7;
    static inline const QString token = QStringLiteral("tok-7");

    // User 7's login on `broker`, with the rights of a manager of this
    // vehicle only; through the relay when one is given.
    static MqttLink driverLink(MosquittoBroker &broker, qint64 vehicleId, const TcpRelay *via = nullptr);

    SessionRig(const MqttLink &link, qint64 vehicleId, TickSource *tickSource = nullptr);

    // Connects and waits until the state topic is subscribed.
    bool start();
    // Fires ticks one by one; after each, waits until the peer has every
    // command sent so far and we have every state message it answered with.
    bool tick(int count = 1);
    bool settle();
    // Waits until the vehicle has every command the session sent, a closed session's too.
    bool delivered();
    // Publishes a state message from the vehicle and waits until we have it.
    bool say(const QByteArray &state);
    // The safety messages the vehicle received with this "cmd".
    [[nodiscard]] QList<QJsonObject> safety(const QString &cmd) const;

    // The text of the spy's `index`-th signal ("" when there is none).
    static QString textOf(const QSignalSpy &spy, int index = 0);
    static int sequenceOf(const QJsonObject &command);
    // Runs the event loop until `done` or the time-out; whether it is done.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = 3000);

    qint64 now = startMs;
    bool realClock = false;
    int skipped = 0; // commands built while disconnected
    VehiclePeer peer;
    MqttClient client;
    ManualTickSource ticks;
    RemoteControlSession session;
    QSignalSpy closed;
    QSignalSpy toasts;
    QSignalSpy messages;
};
