#include "app/app_root.h"
#include "support/api_fixture.h"
#include "support/message_log.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <atomic>

using namespace Qt::StringLiterals;

// Takes every call to the objects below it and answers none.
class UnansweringService : public QDBusVirtualObject
{
public:
    std::atomic<int> calls = 0;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++calls;
        return true;
    }
};

// A Secret Service that never answers: a private message bus on which the
// service's name is owned by a connection that takes every call and replies
// to none. The app must start anyway.
class TstHungKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void startUpGoesOnWithoutTheToken();

private:
    QProcess m_bus;
    QString m_busAddress;
    UnansweringService m_service;
};

void TstHungKeychain::initTestCase()
{
    m_bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY2(m_bus.waitForStarted(), qPrintable(m_bus.errorString()));
    QTRY_VERIFY(m_bus.canReadLine());
    m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, u"hung-secret-service"_s);
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
    QVERIFY(bus.registerService(u"org.freedesktop.secrets"_s));
    QVERIFY(bus.registerVirtualObject(u"/"_s, &m_service, QDBusConnection::SubPath));
    // Before anything in this process has spoken to a session bus: the keychain finds this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
}

void TstHungKeychain::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(u"hung-secret-service"_s);
    m_bus.kill();
    m_bus.waitForFinished();
}

// A user was signed in at the last run; the keychain holding the token never
// answers. The shell does not wait for it: the splash page shows, and after the
// time-out the start goes on as with no stored token (the login page), with
// one warning, and protected storage no longer holds anyone up.
void TstHungKeychain::startUpGoesOnWithoutTheToken()
{
    QTemporaryDir dir;
    QFile stored(dir.filePath(u"user_data.json"_s));
    QVERIFY(stored.open(QIODevice::WriteOnly));
    stored.write(
        R"({"USER_MODEL_KEY":{"id":1001,"name":"张三","userType":4,"shopId":11,"isLimited":false}})");
    stored.close();

    ApiFixture api;
    AppRoot::Options options;
    options.storeDirectory = dir.path();
    options.imageCacheDirectory = dir.filePath(u"images"_s);
    options.secureStoreService = u"station-hung-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    options.reportMessages = false;
    options.apiHost = api.origin();
    MessageLog log;
    AppRoot root(options);
    bool loaded = false;
    connect(&root, &AppRoot::shellLoaded, this, [&loaded](bool ok) { loaded = ok; });
    QElapsedTimer clock;
    clock.start();
    root.start();
    QTRY_VERIFY_WITH_TIMEOUT(loaded, 15000);
    QVERIFY2(clock.elapsed() < SecureStore::defaultAnswerTimeoutMs,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(root.navigator.pages(), stackOf({Page::SplashView}));
    QTRY_COMPARE_WITH_TIMEOUT(root.navigator.pages(), stackOf({Page::Login}), 15000);
    const qint64 waited = clock.elapsed();
    QVERIFY2(m_service.calls > 0, "the keychain never asked the service");
    QVERIFY2(waited >= SecureStore::defaultAnswerTimeoutMs * 0.9, qPrintable(QString::number(waited)));
    QVERIFY(!root.userService.isSignedIn());
    // One word of it: nothing else about the keychain or the token.
    const QStringList said = log.lines().filter(QRegularExpression(u"protected storage|token|keychain"_s));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(u"no answer"_s), qPrintable(said.first()));

    // A sign-in afterwards keeps its token for this run without waiting on the keychain.
    clock.restart();
    bool written = false;
    root.secureStore.write(u"USER_TOKEN_KEY"_s, u"tok"_s, this, [&](const SecureStore::Result &result) {
        written = result.ok && !result.persisted;
    });
    std::optional<QString> readBack;
    root.secureStore.read(u"USER_TOKEN_KEY"_s, this,
                          [&](const SecureStore::Result &result) { readBack = result.value; });
    root.secureStore.remove(u"OTHER_KEY"_s);
    QTRY_VERIFY(root.secureStore.isIdle());
    QVERIFY(written);
    QCOMPARE(readBack, u"tok"_s);
    QVERIFY(clock.elapsed() < SecureStore::defaultAnswerTimeoutMs);
    QCOMPARE(log.lines().filter(u"protected storage"_s).size(), 1);
}

STATION_TEST_MAIN(TstHungKeychain)
#include "tst_hung_keychain.moc"
