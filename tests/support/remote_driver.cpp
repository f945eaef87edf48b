// Drives one vehicle as the app does, in a process of its own, so that a test
// can stop it (SIGSTOP) as a phone that froze: a remote-control session on
// the real 100 ms timer and clock that holds the forward key from the first
// driving tick on. The login's password comes in REMOTE_DRIVER_PASSWORD.
//
//   remote_driver --port N --user ID --vehicle ID
//
// Prints "driving" once the key is held; ends when the session is over.
#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/tick_source.h"
#include "platform/mqtt/mqtt_client.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const auto option = [&arguments](const QString &name) {
        const qsizetype at = arguments.indexOf(name);
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    MqttLink link;
    link.host = u"127.0.0.1"_s;
    link.port = quint16(option(u"--port"_s).toUInt());
    link.username = option(u"--user"_s);
    link.password = qEnvironmentVariable("REMOTE_DRIVER_PASSWORD");
    if (!link.port || link.username.isEmpty()) {
        std::fprintf(stderr, "usage: remote_driver --port N --user ID --vehicle ID\n");
        return 2;
    }

    MqttClient client(link);
    TimerTickSource ticks;
    RemoteControlSession session(&client, &ticks);
    session.setUserId(link.username.toLongLong());
    session.setVehicleId(option(u"--vehicle"_s).toLongLong());
    QObject::connect(&ticks, &TickSource::fired, &session, [&session] {
        if (session.tickCount() != RemoteControlSession::drivingTick)
            return;
        session.setDriveInput(1);
        std::puts("driving");
        std::fflush(stdout);
    });
    QObject::connect(&session, &RemoteControlSession::closed, &app, &QCoreApplication::quit);
    session.start();
    return app.exec();
}
