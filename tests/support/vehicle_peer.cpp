/*
 * Runs a vehicle program as a child process against a test broker and keeps each JSON object line
 * from its standard output, while its standard error is gathered as text. start() registers the
 * vehicle's login, passes the password in the environment and blocks until a "ready" line arrives.
 * The query methods filter the kept lines by their "event" field, and waitFor runs the event loop
 * until enough of them have come. readLines runs on each readyReadStandardOutput and once more in
 * stop(), so lines printed just before exit are kept too.
 */
#include "support/vehicle_peer.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

VehiclePeer::VehiclePeer(QObject *parent) : QObject(parent)
{
    // One read may end mid-line; readLines keeps the unfinished tail in m_buffer until its newline
    // arrives.
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &VehiclePeer::readLines);
    connect(&m_process, &QProcess::readyReadStandardError, this,
            [this] { m_errors += QString::fromUtf8(m_process.readAllStandardError()); });
}

VehiclePeer::~VehiclePeer()
{
    // Stopping here keeps the child from outliving this object.
    stop();
}

QString VehiclePeer::program()
{
    return QString::fromUtf8(VEHICLE_PEER_PATH);
}

bool VehiclePeer::start(MosquittoBroker &broker, qint64 vehicleId, const QString &script,
                        const QStringList &extraArgs)
{
    // stop() comes before the clears because it reads the old run's last output into m_lines,
    // which the clear then discards.
    stop();
    m_lines.clear();
    m_buffer.clear();
    if (!broker.addVehicle(vehicleId)) {
        // The broker's error replaces anything gathered before, so errorOutput() explains this
        // failure.
        m_errors = broker.error();
        return false;
    }
    const MqttLink link = broker.link(MosquittoBroker::vehicleUser(vehicleId));
    // The password goes through the environment, not the command line (which anyone may list).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VEHICLE_PEER_PASSWORD"_s, link.password);
    m_process.setProcessEnvironment(environment);
    QStringList arguments{u"--port"_s,     QString::number(link.port),
                          u"--vehicle"_s,  QString::number(vehicleId),
                          u"--username"_s, link.username,
                          u"--script"_s,   script};
    // The guard defaults to "0" only when the caller gave no "--guard-ms"; extraArgs follow, so a
    // caller's value is what the program sees.
    if (!extraArgs.contains(u"--guard-ms"_s))
        arguments << u"--guard-ms"_s << u"0"_s;
    m_process.start(program(), arguments + extraArgs);
    if (!m_process.waitForStarted(5000))
        return false;
    // Returns false if the process exits before printing "ready", because waitFor stops waiting
    // once the process is no longer running.
    return waitFor(u"ready"_s, 1);
}

void VehiclePeer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The peer ends at the end of its input.
    m_process.closeWriteChannel();
    // Two seconds to end on its own, then a kill and another wait; readLines afterwards collects
    // whatever was printed before exit.
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    readLines();
}

void VehiclePeer::send(const QByteArray &stateJson)
{
    m_process.write(stateJson + '\n');
}

QList<QJsonObject> VehiclePeer::events(const QString &event) const
{
    QList<QJsonObject> found;
    for (const QJsonObject &line : m_lines) {
        if (line.value(u"event"_s).toString() == event)
            found.append(line);
    }
    return found;
}

QList<QJsonObject> VehiclePeer::commands() const
{
    QList<QJsonObject> commands;
    for (const QJsonObject &line : events(u"command"_s))
        commands.append(line.value(u"command"_s).toObject());
    return commands;
}

QList<QJsonObject> VehiclePeer::safetyMessages() const
{
    QList<QJsonObject> messages;
    for (const QJsonObject &line : events(u"safety"_s)) {
        // The payload is a JSON text inside the line; if it does not parse as an object, an empty
        // object still gets "recvMs".
        QJsonObject payload = QJsonDocument::fromJson(line.value(u"payload"_s).toString().toUtf8()).object();
        payload.insert(u"recvMs"_s, line.value(u"recvMs"_s));
        messages.append(payload);
    }
    return messages;
}

bool VehiclePeer::waitFor(const QString &event, int count, int timeoutMs)
{
    (void)QTest::qWaitFor(
        [&] { return events(event).size() >= count || m_process.state() == QProcess::NotRunning; },
        timeoutMs);
    // Counted again after the wait, so a timeout or an early exit returns false.
    return events(event).size() >= count;
}

void VehiclePeer::readLines()
{
    m_buffer += m_process.readAllStandardOutput();
    qsizetype end;
    // Example: a buffer of `{"a":1}\n{"b"` yields one object and leaves `{"b"` for the next read.
    // Lines that are not JSON objects are dropped silently.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            m_lines.append(document.object());
    }
}
