// One 300-tick remote-control session on the real 100 ms timer against a
// loopback mosquitto broker and the vehicle stand-in. Reports the share of
// ticks from tick 6 on whose command reached the vehicle (target 1.00) and the
// 99th percentile of |interval between received commands - 100 ms| (target at
// most 10 ms), beside the same percentile of a bare 100 ms timer in this run.
#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/tick_source.h"
#include "app/qml_module.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/mosquitto_broker.h"
#include "support/vehicle_peer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {
constexpr int ticks = 300;
constexpr int firstCommandTick = RemoteControlSession::firstCommandTick;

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

void waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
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
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();

    MosquittoBroker broker;
    if (!broker.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(broker.error()));
        return 1;
    }
    VehiclePeer peer;
    if (!peer.start(broker.port(), 1)) {
        std::fprintf(stderr, "vehicle peer did not start: %s\n", qPrintable(peer.errorOutput()));
        return 1;
    }

    const QList<double> bare = bareTimer();

    MqttLink link;
    link.host = u"127.0.0.1"_s;
    link.port = broker.port();
    MqttClient client(link);
    TimerTickSource timer;
    RemoteControlSession session(&client, &timer);
    session.setVehicleId(1);
    session.setUserId(7);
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
    std::printf("ticks %d (session closed early: %s)\n", session.tickCount(), closedEarly ? "yes" : "no");
    std::printf("commands received / ticks from tick %d: %.2f (%lld/%d)\n", firstCommandTick, share,
                qlonglong(sequences.size()), expected);
    std::printf(
        "p99 |interval - 100 ms|: %.2f ms at the vehicle, %.2f ms at the send (bare 100 ms timer: %.2f ms; "
        "ratio %.2f)\n",
        p99, p99Deviation(sent), bareP99, bareP99 > 0 ? p99 / bareP99 : 0.0);
    return share >= 1.0 && p99 >= 0 && p99 <= 10.0 ? 0 : 2;
}
