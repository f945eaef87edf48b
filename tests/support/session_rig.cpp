/*
 * Drives one remote-control session against a live broker and the vehicle peer. start() connects
 * and waits for the subscription. tick() moves the hand clock by 100 ms and fires the manual
 * ticker, then settle() waits until the peer has logged every command the session sequenced and
 * the client has every state message the peer answered with. The session's clock reads `now`
 * unless realClock is set, so tests move its time through tick() or by setting `now`.
 */
#include "support/session_rig.h"

#include "support/tcp_relay.h"

#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;

MqttLink SessionRig::driverLink(MosquittoBroker &broker, qint64 vehicleId, const TcpRelay *via)
{
    // A failed registration only warns, and the link is still returned; its user name is the user
    // id as decimal text.
    if (!broker.addDriver(userId, token, {vehicleId}))
        qWarning() << broker.error();
    MqttLink link = broker.link(QString::number(userId));
    // With a relay only the port is replaced; the rest of the link stays the broker's.
    if (via)
        link.port = via->port();
    return link;
}

// The clock lambda reads realClock and `now` on every call, so changing either later takes effect
// at once; with no tickSource given the rig's own ManualTickSource drives the session.
SessionRig::SessionRig(const MqttLink &link, qint64 vehicleId, TickSource *tickSource)
    : client(link), session(&client, tickSource ? tickSource : &ticks,
                            [this] { return realClock ? QDateTime::currentMSecsSinceEpoch() : now; }),
      closed(&session, &RemoteControlSession::closed), toasts(&session, &RemoteControlSession::toast),
      messages(&client, &MqttClient::messageReceived)
{
    session.setVehicleId(vehicleId);
    session.setUserId(userId);
}

bool SessionRig::start()
{
    QSignalSpy subscribed(&client, &MqttClient::subscribed);
    session.start();
    return subscribed.wait(5000) && client.isConnected();
}

bool SessionRig::tick(int count)
{
    // Stops early once the session leaves or closes, and still returns true.
    for (int i = 0; i < count && !session.isLeaving() && !session.isClosed(); ++i) {
        // Three ticks from startMs, for example, leave the clock at startMs + 300.
        now += 100;
        ticks.fire();
        if (!settle())
            return false;
    }
    return true;
}

bool SessionRig::settle()
{
    // A closing session stops reading: the vehicle's answers to its last
    // commands may never reach us. What it sent is checked once it closed.
    if (session.isLeaving() || session.isClosed())
        return true;
    // The last command's sequence number is taken as the count of commands built so far; e.g.
    // sequence 5 with 1 skipped waits for 4 command events at the peer.
    const int sent = int(session.command().header().sequence_num());
    // A session that starts leaving meanwhile may send no more.
    const auto over = [&] { return session.isLeaving() || session.isClosed(); };
    if (!waitUntil([&] { return over() || int(peer.events(u"command"_s).size()) >= sent - skipped; }, 5000))
        return false;
    // Read only after the commands arrived, so the count covers every answer the peer sent to
    // them.
    const int answered = int(peer.events(u"state"_s).size());
    return waitUntil([&] { return over() || messages.size() >= answered; }, 5000);
}

bool SessionRig::delivered()
{
    // Unlike settle(), there is no early exit for a leaving session, so the commands it sent while
    // closing are waited for too.
    const int sent = int(session.command().header().sequence_num());
    return waitUntil([&] { return int(peer.events(u"command"_s).size()) >= sent - skipped; }, 5000);
}

bool SessionRig::say(const QByteArray &state)
{
    // Counted before sending, so only a new arrival ends the wait, within the default 3 s.
    const int before = int(messages.size());
    peer.send(state);
    return waitUntil([&] { return messages.size() > before; });
}

QList<QJsonObject> SessionRig::safety(const QString &cmd) const
{
    QList<QJsonObject> found;
    for (const QJsonObject &message : peer.safetyMessages()) {
        if (message.value(u"cmd"_s).toString() == cmd)
            found.append(message);
    }
    return found;
}

QString SessionRig::textOf(const QSignalSpy &spy, int index)
{
    // Reads the first argument of that signal; an index past the recorded signals yields an empty
    // string.
    return spy.size() > index ? spy.at(index).at(0).toString() : QString();
}

int SessionRig::sequenceOf(const QJsonObject &command)
{
    return command.value(u"header"_s).toObject().value(u"sequenceNum"_s).toInt();
}

bool SessionRig::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}
