#include "platform/storage/secure_store.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kProbeVariable = "STATION_SECURE_PROBE_SERVICE";
const QString kSecret = u"tok-must-not-print-91c2"_s;

QString uniqueService()
{
    return u"station-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs one job and waits for its result.
SecureStore::Result run(const std::function<void(SecureStore::Callback)> &job)
{
    SecureStore::Result result;
    bool done = false;
    job([&](const SecureStore::Result &r) {
        result = r;
        done = true;
    });
    [[maybe_unused]] const bool finished = QTest::qWaitFor([&] { return done; }, 10000);
    return result;
}

// The child's side of the fallback test: a write and a read of a secret with
// no protected storage to be had, then one line of findings.
[[noreturn]] void probe(const QString &service)
{
    SecureStore store(service);
    const auto write = run([&](auto cb) { store.write(u"USER_TOKEN_KEY"_s, kSecret, nullptr, cb); });
    const auto read = run([&](auto cb) { store.read(u"USER_TOKEN_KEY"_s, nullptr, cb); });
    std::printf("memoryOnly=%d written=%d persisted=%d readBack=%d\n", store.isMemoryOnly(), write.ok,
                write.persisted, read.value == kSecret);
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

class TstSecureStore : public QObject
{
    Q_OBJECT

public:
    TstSecureStore()
    {
        if (qEnvironmentVariableIsSet(kProbeVariable))
            probe(qEnvironmentVariable(kProbeVariable));
    }

private Q_SLOTS:
    void roundTripThroughTheKeyring();
    void jobsFinishInTheOrderAsked();
    void noSecretServiceKeepsSecretsInMemoryOnly();
    void removesStillReachTheKeyringAfterAFailure();
};

void TstSecureStore::roundTripThroughTheKeyring()
{
    const QString service = uniqueService();
    SecureStore store(service);
    const auto written = run([&](auto cb) { store.write(u"K"_s, kSecret, nullptr, cb); });
    QVERIFY(written.ok);
    QVERIFY(written.persisted);

    // Another process's view: a fresh client of the same keyring.
    SecureStore other(service);
    QCOMPARE(run([&](auto cb) { other.read(u"K"_s, nullptr, cb); }).value, std::optional<QString>(kSecret));

    QVERIFY(run([&](auto cb) { store.remove(u"K"_s, nullptr, cb); }).ok);
    const auto gone = run([&](auto cb) { other.read(u"K"_s, nullptr, cb); });
    QVERIFY(gone.ok);
    QCOMPARE(gone.value, std::nullopt);
    // Deleting what is not there is no failure.
    QVERIFY(run([&](auto cb) { store.remove(u"K"_s, nullptr, cb); }).ok);
    QVERIFY(!store.isMemoryOnly());
}

void TstSecureStore::jobsFinishInTheOrderAsked()
{
    SecureStore store(uniqueService());
    QList<int> order;
    auto note = [&](int n) { return [&order, n](const SecureStore::Result &) { order.append(n); }; };
    // A login, its session ending at once, another login and its end, back to back.
    store.write(u"K"_s, u"tok-1"_s, nullptr, note(1));
    store.remove(u"K"_s, nullptr, note(2));
    store.write(u"K"_s, u"tok-2"_s, nullptr, note(3));
    store.write(u"K"_s, u"tok-3"_s, nullptr, note(4));
    QObject alive;
    auto *dying = new QObject;
    store.remove(u"K"_s, dying, note(99));
    delete dying; // its callback must not run; the job itself still does
    store.read(u"K"_s, &alive, note(5));
    QTRY_VERIFY(store.isIdle());
    QCOMPARE(order, (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(run([&](auto cb) { store.read(u"K"_s, nullptr, cb); }).value, std::nullopt);
    QVERIFY(!store.isMemoryOnly());
}

void TstSecureStore::noSecretServiceKeepsSecretsInMemoryOnly()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kProbeVariable), uniqueService());
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/station-bus"_s);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(30000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());

    QVERIFY2(out.contains(u"memoryOnly=1 written=1 persisted=0 readBack=1"_s), qPrintable(out + err));
    QVERIFY2(err.contains(u"kept in memory for this run only"_s), qPrintable(err));
    QVERIFY(!out.contains(kSecret));
    QVERIFY(!err.contains(kSecret));
}

// After a failed call writes and reads stay in memory, but a remove also
// takes the old secret out of the keyring, in the order asked.
void TstSecureStore::removesStillReachTheKeyringAfterAFailure()
{
    const QString service = uniqueService();
    SecureStore store(service);
    QVERIFY(run([&](auto cb) { store.write(u"K"_s, kSecret, nullptr, cb); }).persisted);

    store.fallBackToMemory(u"a failed call"_s);
    const auto written = run([&](auto cb) { store.write(u"K"_s, u"in-memory"_s, nullptr, cb); });
    QVERIFY(written.ok && !written.persisted);
    QCOMPARE(run([&](auto cb) { store.read(u"K"_s, nullptr, cb); }).value,
             std::optional<QString>(u"in-memory"_s));
    const auto removed = run([&](auto cb) { store.remove(u"K"_s, nullptr, cb); });
    QVERIFY(removed.ok);
    QCOMPARE(run([&](auto cb) { store.read(u"K"_s, nullptr, cb); }).value, std::nullopt);

    SecureStore fresh(service);
    QCOMPARE(run([&](auto cb) { fresh.read(u"K"_s, nullptr, cb); }).value, std::nullopt);
}

STATION_TEST_MAIN(TstSecureStore)
#include "tst_secure_store.moc"
