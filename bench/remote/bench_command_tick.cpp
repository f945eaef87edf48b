// Remote driving against a loopback mosquitto broker with logins and topic
// rights, and the vehicle stand-in:
//
// - one 300-tick session on the real 100 ms timer: the share of ticks from
//   tick 6 on whose command reached the vehicle (goal 1.00), and the 99th
//   percentile of |interval between received commands - 100 ms| (goal at most
//   10 ms), beside the same percentile of a bare 100 ms timer in this run;
// - the will: the time from a connection cut mid-drive without DISCONNECT
//   (the app killed, its socket reset) to the safety-on message at the vehicle
//   (goal at most 3.5 s), beside a bare client with a will cut the same way;
//   and from the moment the link goes silent (no packet either way, as when
//   a phone loses its network) to the same message, which the broker's
//   keep-alive check bounds.
//
// Each figure is printed as "figure: NAME VALUE (goal ...)".
#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/tick_source.h"
#include "app/qml_module.h"
#include "common/figures.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/mosquitto_broker.h"
#include "support/tcp_relay.h"
#include "support/vehicle_peer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {
constexpr int ticks = 300;
constexpr int firstCommandTick = RemoteControlSession::firstCommandTick;
constexpr qint64 userId = 7;
constexpr qint64 vehicleId = 1;
const QString token = u"bench-token"_s;

double p99Deviation(const QList<double> &timesMs)
{
    QList<double> deviations;
    for (qsizetype i = 1; i < timesMs.size(); ++i)
        deviations.append(std::fabs(timesMs.at(i) - timesMs.at(i - 1) - 100.0));
    if (deviations.isEmpty())
        return -1;
    std::sort(deviations.begin(), deviations.end());
    const qsizetype index =
        std::min<qsizetype>(deviations.size() - 1, qsizetype(std::ceil(0.99 * deviations.size())) - 1);
    return deviations.at(index);
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// The same timer type with nothing behind it.
QList<double> bareTimer()
{
    QList<double> times;
    QElapsedTimer clock;
    clock.start();
    TimerTickSource timer;
    QObject::connect(&timer, &TickSource::fired, [&] {
        times.append(double(clock.nsecsElapsed()) / 1e6);
        if (times.size() >= ticks - firstCommandTick + 1)
            timer.stop();
    });
    timer.start(RemoteControlSession::tickIntervalMs);
    waitFor([&] { return !timer.isActive(); }, 60000);
    return times;
}

int safetyOn(const VehiclePeer &peer)
{
    int count = 0;
    for (const QJsonObject &message : peer.safetyMessages())
        count += message.value(u"cmd"_s).toString() == u"1"_s ? 1 : 0;
    return count;
}

// Milliseconds from cutting (or silencing) a driving session's link to the
// will at the vehicle; -1 when it did not come within the time-out.
double willAfter(MosquittoBroker &broker, VehiclePeer &peer, bool silent)
{
    TcpRelay relay(broker.port());
    MqttLink link = broker.link(QString::number(userId));
    link.port = relay.port();
    MqttClient client(link);
    TimerTickSource timer;
    RemoteControlSession session(&client, &timer);
    session.setVehicleId(vehicleId);
    session.setUserId(userId);
    session.start();
    if (!waitFor([&] { return session.tickCount() >= firstCommandTick + 5; }, 10000))
        return -1;
    const int before = safetyOn(peer);
    QElapsedTimer since;
    since.start();
    if (silent)
        relay.setStalled(true);
    else
        relay.resetAll();
    const bool came = waitFor([&] { return safetyOn(peer) > before; }, 20000);
    const double ms = double(since.nsecsElapsed()) / 1e6;
    relay.setStalled(false);
    relay.resetAll();
    session.close();
    waitFor([&] { return session.isClosed(); }, 8000);
    return came ? ms : -1;
}

// A bare client with a will on a topic of the bench's own, cut the same way.
double bareWillAfterReset(MosquittoBroker &broker)
{
    MqttClient listener(broker.link(u"bench"_s));
    QSignalSpy subscribed(&listener, &MqttClient::subscribed);
    int received = 0;
    QObject::connect(&listener, &MqttClient::messageReceived, [&] { ++received; });
    listener.subscribe(u"bench/will"_s, 1);
    listener.connectToBroker();
    if (!waitFor([&] { return !subscribed.isEmpty(); }, 5000))
        return -1;
    TcpRelay relay(broker.port());
    MqttLink link = broker.link(u"bench"_s);
    link.port = relay.port();
    MqttClient::Options options;
    options.keepAliveSeconds = RemoteControlSession::keepAliveSeconds;
    options.will = [] { return MqttClient::Will{u"bench/will"_s, "gone", 1, false}; };
    MqttClient client(link, options);
    client.connectToBroker();
    if (!waitFor([&] { return client.isConnected(); }, 5000))
        return -1;
    QElapsedTimer since;
    since.start();
    relay.resetAll();
    const bool came = waitFor([&] { return received > 0; }, 5000);
    return came ? double(since.nsecsElapsed()) / 1e6 : -1;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();

    MosquittoBroker broker;
    broker.addDriver(userId, token, {vehicleId});
    broker.addLogin(u"bench"_s, u"bench-password"_s, {u"topic readwrite bench/#"_s});
    if (!broker.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(broker.error()));
        return 1;
    }
    VehiclePeer peer;
    if (!peer.start(broker, vehicleId)) {
        std::fprintf(stderr, "vehicle peer did not start: %s\n", qPrintable(peer.errorOutput()));
        return 1;
    }

    const QList<double> bare = bareTimer();

    MqttClient client(broker.link(QString::number(userId)));
    TimerTickSource timer;
    RemoteControlSession session(&client, &timer);
    session.setVehicleId(vehicleId);
    session.setUserId(userId);
    // When each tick's command left, to tell a late timer from a slow delivery.
    QList<double> sent;
    QElapsedTimer since;
    since.start();
    QObject::connect(&timer, &TickSource::fired, [&] {
        if (session.tickCount() >= firstCommandTick)
            sent.append(double(since.nsecsElapsed()) / 1e6);
        if (session.tickCount() >= ticks)
            timer.stop();
    });
    session.start();
    waitFor([&] { return session.tickCount() >= ticks || session.isClosed(); }, 60000);
    const int expected = ticks - firstCommandTick + 1;
    waitFor([&] { return peer.events(u"command"_s).size() >= expected; }, 2000);
    const bool closedEarly = session.isClosed();
    session.close();
    waitFor([&] { return session.isClosed(); }, 3000);

    QList<double> received;
    QSet<int> sequences;
    for (const QJsonObject &line : peer.events(u"command"_s)) {
        const int seq =
            line.value(u"command"_s).toObject().value(u"header"_s).toObject().value(u"sequenceNum"_s).toInt();
        if (seq >= 1 && seq <= expected && !sequences.contains(seq)) {
            sequences.insert(seq);
            received.append(line.value(u"recvMs"_s).toDouble());
        }
    }
    const double share = double(sequences.size()) / expected;
    const double p99 = p99Deviation(received);
    const double bareP99 = p99Deviation(bare);
    std::printf("ticks %d (session closed early: %s), commands received %lld/%d\n", session.tickCount(),
                closedEarly ? "yes" : "no", qlonglong(sequences.size()), expected);
    std::printf(
        "jitter p99 %.2f ms at the peer, %.2f ms at the send; bare 100 ms timer %.2f ms, ratio %.2f\n", p99,
        p99Deviation(sent), bareP99, bareP99 > 0 ? p99 / bareP99 : 0.0);
    Bench::figure("command_delivery", share, "1.00");
    Bench::figure("command_jitter_p99_ms", p99, "<= 10");

    const double willMs = willAfter(broker, peer, false);
    const double bareWillMs = bareWillAfterReset(broker);
    std::printf("will after the connection was cut without DISCONNECT %.1f ms; a bare client's will %.1f ms, "
                "ratio %.2f\n",
                willMs, bareWillMs, bareWillMs > 0 ? willMs / bareWillMs : 0.0);
    Bench::figure("will_ms", willMs, "<= 3500", 1);
    const double silentMs = willAfter(broker, peer, true);
    const double keepAliveMs = 1500.0 * RemoteControlSession::keepAliveSeconds;
    // No goal of ours: the broker gives a silent client up after 1.5 keep-alives, as often as its check runs.
    std::printf("will after the phone fell silent %.0f ms; 1.5 keep-alives %.0f ms, ratio %.2f\n", silentMs,
                keepAliveMs, silentMs / keepAliveMs);
    Bench::figure("will_silent_ms", silentMs, "none", 0);

    const bool commandsMet = share >= 1.0 && p99 >= 0 && p99 <= 10.0;
    const bool willMet = willMs >= 0 && willMs <= 3500.0;
    return commandsMet && willMet ? 0 : 2;
}
