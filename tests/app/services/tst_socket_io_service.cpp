#include "app/data/models/real_time_count_model.h"
#include "app/services/socket_io_service.h"
#include "env.h"
#include "support/standin_server.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TstSocketIoService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void initZeroesCountersAndDoesNotConnect();
    void handshakeCarriesSession_data();
    void handshakeCarriesSession();
    void sendsMsgOncePerConnection();
    void replacesCountersPerEvent_data();
    void replacesCountersPerEvent();
    void reconnectsAfterUnaskedLoss_data();
    void reconnectsAfterUnaskedLoss();
    void disconnectStopsForGood();
    void leavesExactlyOneConnection_data();
    void leavesExactlyOneConnection();
    void reconnectsToRestartedServer();

private:
    [[nodiscard]] int seen(const QString &key) { return m_standin->get(u"/standin/live"_s)[key].toInt(-1); }
    // True when the stand-in sees a new transport within `ms`.
    [[nodiscard]] bool newTransportWithin(int ms)
    {
        // Snapshot taken before waiting; a false result after the full `ms` is the proof that
        // nothing opened a new transport.
        const int before = seen(u"transports"_s);
        return QTest::qWaitFor([&] { return seen(u"transports"_s) > before; }, ms);
    }
    void startSignedIn(SocketIoService &service);

    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<Env> m_env;
    std::unique_ptr<SocketIoService> m_service;
};

void TstSocketIoService::initTestCase()
{
    // The "another token" and "another user" rows of handshakeCarriesSession are refused only
    // because they differ from these credentials.
    m_standin =
        std::make_unique<StandinServer>(QStringList{u"--uid"_s, u"7"_s, u"--token"_s, u"s3cr3t-tkn"_s});
    QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
}

void TstSocketIoService::init()
{
    if (!m_standin->isRunning())
        QVERIFY2(m_standin->start(m_standin->port()), qPrintable(m_standin->error()));
    // Every test starts with no live connection left from an earlier service, and with counters
    // that count only its own work.
    QCOMPARE(m_standin->post(u"/standin/live/reset"_s)[u"live"_s].toInt(-1), 0);
    m_env = std::make_unique<Env>();
    m_env->setApiHost(m_standin->baseUrl());
    m_service = std::make_unique<SocketIoService>();
    m_service->setEnv(m_env.get());
    m_service->setReconnectOptions({20, 100, 0.5});
    m_service->init();
}

void TstSocketIoService::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << m_standin->output();
    // The service was given a raw pointer to the Env, so it goes first.
    m_service.reset();
    m_env.reset();
}

void TstSocketIoService::cleanupTestCase()
{
    m_standin.reset();
}

void TstSocketIoService::startSignedIn(SocketIoService &service)
{
    service.startCon(7, u"s3cr3t-tkn"_s);
    QVERIFY(service.socket());
    QTRY_VERIFY(service.socket()->isConnected());
}

void TstSocketIoService::initZeroesCountersAndDoesNotConnect()
{
    // Before startCon there is no socket, and the counters equal the all-zero model.
    QCOMPARE(m_service->realTimeCount(), RealTimeCountModel::zero());
    QVERIFY(!m_service->socket());
    // Nothing to close or reopen yet.
    m_service->disconnect();
    m_service->reconnect();
    QVERIFY(!m_service->socket());
    QVERIFY(!newTransportWithin(200));
}

void TstSocketIoService::handshakeCarriesSession_data()
{
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("the signed-in user") << 7LL << u"s3cr3t-tkn"_s << true;
    QTest::newRow("another token") << 7LL << u"old-s3cr3t"_s << false;
    QTest::newRow("another user") << 70LL << u"s3cr3t-tkn"_s << false;
}

void TstSocketIoService::handshakeCarriesSession()
{
    QFETCH(qint64, uid);
    QFETCH(QString, token);
    QFETCH(bool, accepted);

    // Static, because qInstallMessageHandler takes a plain function pointer, so the lambda cannot
    // capture; it is cleared for each data row.
    static QStringList printed;
    printed.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { printed.append(message); });
    // The scope guard restores the previous handler even when a QTRY check below fails and returns
    // early.
    auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });

    m_service->startCon(uid, token);
    if (accepted) {
        QTRY_COMPARE(seen(u"connections"_s), 1);
        QCOMPARE(seen(u"refused"_s), 0);
    } else {
        // Refused, and tried again with the back-off until the session changes.
        QTRY_VERIFY(seen(u"refused"_s) >= 1);
        QCOMPARE(seen(u"connections"_s), 0);
    }
    m_service->disconnect();
    // After disconnect, every row must end with no live connection, whether its session was
    // accepted or refused.
    QTRY_COMPARE(seen(u"live"_s), 0);
    // The token never reaches the console, on either side.
    QVERIFY(!printed.join(u'\n').contains(token));
    QVERIFY(!m_standin->output().contains(token));
}

void TstSocketIoService::sendsMsgOncePerConnection()
{
    QSignalSpy counts(m_service.get(), &SocketIoService::realTimeCountChanged);
    startSignedIn(*m_service);
    QTRY_COMPARE(seen(u"msgs"_s), 1);
    QTRY_VERIFY(m_standin->output().contains(u"live: msg \"test\""_s));
    // The stand-in answers "msg" with its sample counters.
    QTRY_COMPARE(counts.size(), 1);
    QCOMPARE(m_service->realTimeCount().loaderTaking, 2);

    // The shop switch: the same socket closes and connects again, and says "msg" again.
    SocketIoClient *socket = m_service->socket();
    m_service->reconnect();
    // The shop switch reuses the same client object rather than building a new one.
    QCOMPARE(m_service->socket(), socket);
    QTRY_COMPARE(seen(u"msgs"_s), 2);
    // Two connections but one live: the first was closed, not left open beside the second.
    QCOMPARE(seen(u"connections"_s), 2);
    QTRY_COMPARE(seen(u"live"_s), 1);
}

void TstSocketIoService::replacesCountersPerEvent_data()
{
    QTest::addColumn<QByteArray>("payload");
    // The counters afterwards, by field (absent ones left out); empty: the event is ignored.
    QTest::addColumn<QVariantMap>("expected");

    // The JSON key loader_taking fills the field loaderTaking.
    QTest::newRow("all sixteen")
        << R"({"preparing":1,"abnormal":2,"arrived":3,"arriving":4,"delivering":5,"loaded":6,"loading":7,
              "pending":8,"relaying":9,"taking":10,"externalCreated":11,"externalAccepted":12,
              "externalArrived":13,"externalDelivering":14,"abnormalAddress":15,"loader_taking":16})"_ba
        << QVariantMap{{u"preparing"_s, 1},        {u"abnormal"_s, 2},
                       {u"arrived"_s, 3},          {u"arriving"_s, 4},
                       {u"delivering"_s, 5},       {u"loaded"_s, 6},
                       {u"loading"_s, 7},          {u"pending"_s, 8},
                       {u"relaying"_s, 9},         {u"taking"_s, 10},
                       {u"externalCreated"_s, 11}, {u"externalAccepted"_s, 12},
                       {u"externalArrived"_s, 13}, {u"externalDelivering"_s, 14},
                       {u"abnormalAddress"_s, 15}, {u"loaderTaking"_s, 16}};
    // Missing keys: three counters fall back to 0, the others are absent (not 0).
    QTest::newRow("some keys missing")
        << R"({"pending":3,"abnormal":null})"_ba
        << QVariantMap{
               {u"preparing"_s, 0}, {u"pending"_s, 3}, {u"abnormalAddress"_s, 0}, {u"loaderTaking"_s, 0}};
    // The camelCase key is not read, so loaderTaking falls back to 0, as when the key is missing.
    QTest::newRow("field name instead of key")
        << R"({"loaderTaking":4})"_ba
        << QVariantMap{{u"preparing"_s, 0}, {u"abnormalAddress"_s, 0}, {u"loaderTaking"_s, 0}};
    // A counter of the wrong type: the last good counters stay (not zeros).
    QTest::newRow("a counter that is a bool") << R"({"pending":true,"taking":2})"_ba << QVariantMap();
    // Like the bool row, these payloads leave the counters untouched and emit no change, so
    // `expected` is empty.
    QTest::newRow("a counter that is an object") << R"({"taking":{"n":2}})"_ba << QVariantMap();
    QTest::newRow("an array") << "[1,2]"_ba << QVariantMap();
    QTest::newRow("a text") << R"("12")"_ba << QVariantMap();
    QTest::newRow("a number") << "5"_ba << QVariantMap();
    QTest::newRow("null") << "null"_ba << QVariantMap();
}

void TstSocketIoService::replacesCountersPerEvent()
{
    QFETCH(QByteArray, payload);
    QFETCH(QVariantMap, expected);

    QList<QVariantMap> shown;
    // Records each emitted counter set as a map of its fields, so rows can compare only the fields
    // that are present.
    connect(m_service.get(), &SocketIoService::realTimeCountChanged, this,
            [&] { shown.append(Records::toVariant(m_service->realTimeCount())); });
    startSignedIn(*m_service);
    QTRY_COMPARE(shown.size(), 1); // the stand-in's sample, after "msg"

    m_standin->post(u"/standin/live/order_count"_s, payload);
    // Events arrive in order: once this one shows, the one before was handled.
    m_standin->post(u"/standin/live/order_count"_s, R"({"pending":99})");
    // Waiting for pending 99 means the payload under test has already been handled.
    QTRY_COMPARE(m_service->realTimeCount().pending, 99);

    // What {"pending":99} yields under the missing-keys rule: preparing, abnormalAddress and
    // loaderTaking fall back to 0, and pending is 99.
    const QVariantMap marker{
        {u"preparing"_s, 0}, {u"pending"_s, 99}, {u"abnormalAddress"_s, 0}, {u"loaderTaking"_s, 0}};
    if (expected.isEmpty()) {
        // An ignored payload adds nothing, so only the sample and the marker were emitted.
        QCOMPARE(shown.size(), 2);
    } else {
        // One replacement per event: the page redraws once.
        QCOMPARE(shown.size(), 3);
        // The entry after the sample is the payload's own result.
        QCOMPARE(shown.at(1), expected);
    }
    QCOMPARE(shown.last(), marker);
}

void TstSocketIoService::reconnectsAfterUnaskedLoss_data()
{
    QTest::addColumn<QString>("loss");
    QTest::newRow("transport dropped") << u"/standin/live/drop"_s;
    QTest::newRow("session ended by the server") << u"/standin/live/kick"_s;
}

void TstSocketIoService::reconnectsAfterUnaskedLoss()
{
    QFETCH(QString, loss);
    startSignedIn(*m_service);
    QTRY_COMPARE(seen(u"msgs"_s), 1);

    // Neither loss is asked for by the client, so the second "msg" proves the service connected
    // again by itself.
    m_standin->post(loss);
    QTRY_COMPARE(seen(u"msgs"_s), 2);
    QCOMPARE(seen(u"connections"_s), 2);
    // One live connection: the lost one is not counted alongside the new one.
    QTRY_COMPARE(seen(u"live"_s), 1);
    QVERIFY(m_service->socket()->isConnected());
}

void TstSocketIoService::disconnectStopsForGood()
{
    startSignedIn(*m_service);
    m_standin->post(u"/standin/live/order_count"_s, R"({"pending":5})");
    QTRY_COMPARE(m_service->realTimeCount().pending, 5);

    m_service->disconnect();
    QTRY_COMPARE(seen(u"live"_s), 0);
    // No transport within 300 ms: disconnect also stops the reconnecting.
    QVERIFY(!newTransportWithin(300));
    // The counters keep their last values.
    QCOMPARE(m_service->realTimeCount().pending, 5);

    // The old session's client is gone: nothing reopens it with its headers.
    QVERIFY(!m_service->socket());
    // After disconnect the socket is gone, so reconnect has nothing to reopen.
    m_service->reconnect();
    QVERIFY(!newTransportWithin(300));

    // Closed while waiting to come back after a server-side drop: it stays closed.
    startSignedIn(*m_service);
    QTRY_VERIFY(m_service->socket()->isConnected());
    m_standin->post(u"/standin/live/drop"_s);
    // The drop leaves the client waiting to reconnect; disconnect must cancel that pending
    // attempt.
    QTRY_COMPARE(m_service->socket()->state(), SocketIoClient::State::Reconnecting);
    m_service->disconnect();
    QVERIFY(!newTransportWithin(300));
    QCOMPARE(seen(u"live"_s), 0);
    // As with a plain disconnect, the client is discarded.
    QVERIFY(!m_service->socket());
}

void TstSocketIoService::leavesExactlyOneConnection_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("startCon twice while connected") << u"connected"_s;
    QTest::newRow("startCon twice at once") << u"connecting"_s;
    QTest::newRow("reconnect, then startCon at once") << u"reconnect"_s;
    QTest::newRow("startCon while reconnecting") << u"reconnecting"_s;
}

void TstSocketIoService::leavesExactlyOneConnection()
{
    QFETCH(QString, scenario);

    // The first startCon; each scenario then puts the service in a different state before the
    // second call.
    m_service->startCon(7, u"s3cr3t-tkn"_s);
    if (scenario == u"connected"_s) {
        QTRY_VERIFY(m_service->socket()->isConnected());
    } else if (scenario == u"reconnect"_s) {
        QTRY_VERIFY(m_service->socket()->isConnected());
        m_service->reconnect();
    } else if (scenario == u"reconnecting"_s) {
        QTRY_VERIFY(m_service->socket()->isConnected());
        m_standin->post(u"/standin/live/drop"_s);
        QTRY_COMPARE(m_service->socket()->state(), SocketIoClient::State::Reconnecting);
    }
    // The second startCon, made while connected, connecting, reconnecting after reconnect(), or
    // after a drop.
    m_service->startCon(7, u"s3cr3t-tkn"_s);

    QTRY_VERIFY(m_service->socket()->isConnected());
    // Exactly one live connection, whatever the state the second startCon met.
    QTRY_COMPARE(seen(u"live"_s), 1);
    // Snapshot, so any "msg" after logging out would show as a change.
    const int msgs = seen(u"msgs"_s);

    // Logging out leaves nothing behind that could come back.
    m_service->disconnect();
    QTRY_COMPARE(seen(u"live"_s), 0);
    QVERIFY(!newTransportWithin(300));
    // No further "msg" arrived, so no leftover client came back after logging out.
    QCOMPARE(seen(u"msgs"_s), msgs);
}

void TstSocketIoService::reconnectsToRestartedServer()
{
    startSignedIn(*m_service);
    const quint16 port = m_standin->port();

    m_standin->stop();
    // Stopping the server drops the connection, and the client starts retrying.
    QTRY_COMPARE(m_service->socket()->state(), SocketIoClient::State::Reconnecting);
    QVERIFY2(m_standin->start(port), qPrintable(m_standin->error()));
    QTRY_VERIFY(m_service->socket()->isConnected());
    QTRY_COMPARE(seen(u"msgs"_s), 1);
}

STATION_TEST_MAIN(TstSocketIoService)
#include "tst_socket_io_service.moc"
