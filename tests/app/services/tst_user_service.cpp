/*
 * Tests how UserService restores, stores and clears a signed-in user, whose record lives in a JSON
 * store file and whose token lives in protected storage (the keyring). Each Start stands for one
 * launch of the app on a shared store folder and keyring service, so a case can build a second
 * Start to see what the first left on disk and in the keyring. init gives every case a fresh
 * temporary folder and its own keyring service name, and cleanup removes the token again and
 * checks that no captured console line contains a token. The same binary doubles as a child
 * process: when the probe variable is set, the constructor runs one start, prints what it found
 * and exits before any case runs.
 */
#include "app/app_context.h"
#include "app/services/user_service.h"
#include "env.h"
#include "platform/crash/crash_reporter.h"
#include "platform/native_bridge/native_bridge.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/secure_store.h"
#include "support/message_log.h"
#include "support/test_base.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One start of the app: the objects main() builds, on a given store folder
// and keyring service, so that a second start sees what the first left.
struct Start
{
    // store and secure are built on the given folder and service, so two Starts with equal
    // arguments share what is persisted; the default package name ends in .dev, which buildKind
    // counts as a development build.
    Start(const QString &directory, const QString &service,
          const PackageInfo &package = {u"com.station.master.dev"_s, u"1.2.3"_s, u"45"_s})
        : store(directory), secure(service), crash(nullptr)
    {
        context.setEnv(&env);
        context.setKeyValueStore(&store);
        context.setSecureStore(&secure);
        context.setNativeBridge(&bridge);
        context.setCrashReporter(&crash);
        user = std::make_unique<UserService>(UserService::Storage{&store, &secure, &bridge, &env, &crash});
        user->setPackageInfo(package);
    }

    // Returns false if the init callback has not run within 5 s; the callback sets a local flag,
    // so the result only says whether init finished in time.
    bool init()
    {
        bool done = false;
        user->init([&] { done = true; });
        return QTest::qWaitFor([&] { return done; }, 5000);
    }

    // Waits for protected storage to finish what was asked of it.
    bool settle()
    {
        // Polls until the secure store reports idle, so pending keyring writes and removals have
        // landed before a later Start or check reads them.
        return QTest::qWaitFor([&] { return secure.isIdle(); }, 5000);
    }

    // A plain string in the keyring comes back as it is, while a JSON object yields its "token"
    // field; if nothing is stored, or the read does not answer within 5 s, the result stays
    // nullopt.
    std::optional<QString> keyringToken()
    {
        std::optional<QString> token;
        bool done = false;
        secure.read(QString::fromLatin1(UserService::tokenKey), nullptr, [&](const SecureStore::Result &r) {
            // The keyring holds the token with the user it belongs to.
            token = r.value;
            if (r.value && QJsonDocument::fromJson(r.value->toUtf8()).isObject())
                token = QJsonDocument::fromJson(r.value->toUtf8()).object().value(u"token"_s).toString();
            done = true;
        });
        [[maybe_unused]] const bool finished = QTest::qWaitFor([&] { return done; }, 5000);
        return token;
    }

    AppContext context;
    Env env;
    KeyValueStore store;
    SecureStore secure;
    NativeBridge bridge;
    CrashReporter crash;
    // Declared last, so it is destroyed first, before the store, keyring, bridge, env and crash
    // reporter whose addresses it holds.
    std::unique_ptr<UserService> user;
};

// Every token used here starts with "tok-", the prefix cleanup scans the console for; without the
// token the record has eight fields, the count setterStoresEveryTime expects in the stored map.
UserModel sampleUser()
{
    UserModel user;
    user.id = 3000000001;
    user.name = u"张三"_s;
    user.mobile = u"13800000000"_s;
    user.userType = 1;
    user.token = u"tok-8f3a1c"_s;
    user.shopId = 12;
    user.shopName = u"望京站"_s;
    user.workingState = 1;
    user.isLimited = false;
    return user;
}

// A missing or unopenable file reads as empty, so storedContainer then yields an empty object.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first; a failed open is recorded as a test failure and nothing is
// written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Anything that does not parse to a JSON object, including a missing file, yields an empty
// QJsonObject.
QJsonObject storedContainer(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

} // namespace

namespace {
// When set, it holds the store folder the child process starts on.
constexpr auto kProbeVariable = "STATION_SESSION_PROBE_DIR";
}

class TstUserService : public QObject
{
    Q_OBJECT

public:
    // In the child, _Exit skips every destructor and test case, so the printed line is its only
    // output; the bools print as 0 or 1 through %d, the form the parent matches.
    TstUserService()
    {
        // The child's side of the no-keyring test: one start, then what it found.
        if (qEnvironmentVariableIsSet(kProbeVariable)) {
            Start start(qEnvironmentVariable(kProbeVariable), u"station-test-probe"_s);
            const bool ready = start.init();
            std::printf("ready=%d signedIn=%d memoryOnly=%d\n", ready, start.user->isSignedIn(),
                        start.secure.isMemoryOnly());
            std::fflush(stdout);
            std::_Exit(0);
        }
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void restore_data();
    void restore();
    void tokenStaysInTheMapWhenProtectedStorageFails();
    void setterStoresEveryTime();
    void clearLoginStorageSignsOutForGood();
    void sessionEndRightAfterLoginLeavesNoToken();
    void signOutAfterAKeychainFailureStillRemovesTheToken();
    void signOutWhileTheTokenIsReadStaysSignedOut();
    void buildKind_data();
    void buildKind();
    void sentryScopeFollowsTheUser();

private:
    std::unique_ptr<MessageLog> m_printed;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_service;
    // The file name matches the "user_data" group that clearLoginStorageSignsOutForGood writes
    // through the key-value store.
    [[nodiscard]] QString storeFile() const { return m_dir->path() + u"/user_data.json"_s; }
};

void TstUserService::initTestCase()
{
    // One log for the whole run, cleared by init, so each case's cleanup scans only its own lines.
    m_printed = std::make_unique<MessageLog>(QByteArray(), MessageLog::Forward::All);
}

void TstUserService::cleanupTestCase()
{
    m_printed.reset();
}

void TstUserService::init()
{
    // Replacing the previous QTemporaryDir deletes it along with its folder, so no store file
    // carries over from one case to the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A keyring service of its own per case: test programs share one keyring.
    m_service = u"station-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_printed->clear();
}

void TstUserService::cleanup()
{
    // A fresh Start on the same folder and service removes whatever token the case left in the
    // shared keyring.
    Start start(m_dir->path(), m_service);
    start.secure.remove(QString::fromLatin1(UserService::tokenKey));
    QVERIFY(start.settle());
    // Whatever happened, the token never reached the console.
    for (const QString &line : m_printed->lines())
        QVERIFY2(!line.contains(u"tok-"_s), qPrintable(line));
}

void TstUserService::restore_data()
{
    QTest::addColumn<QByteArray>("file");      // store file at start; empty: none
    QTest::addColumn<QString>("keyringToken"); // in protected storage at start; empty: none
    QTest::addColumn<bool>("hasUser");
    QTest::addColumn<QString>("token"); // currentUser's token; empty: none
    QTest::addColumn<bool>("bridgeTold");
    QTest::addColumn<bool>("inReview");
    QTest::addColumn<bool>("movedAside"); // the unreadable file is kept as a .corrupt copy

    // The user map without a token; rows append the flags or token they need around it.
    const QByteArray user =
        R"("USER_MODEL_KEY":{"id":3000000001,"name":"张三","mobile":"13800000000",)"
        R"("userType":1,"shopId":12,"shopName":"望京站","workingState":1,"isLimited":false})";
    QTest::newRow("empty store") << QByteArray() << QString() << false << QString() << false << false
                                 << false;
    // The keyring value names uid 3000000001, the same as the stored id, so the token is restored,
    // the bridge is told and both flags come back true.
    QTest::newRow("user and token") << "{" + user + R"(,"IS_WORKING":true,"IS_INREVIEW":true})"
                                    << uR"({"uid":"3000000001","token":"tok-keyring"})"_s << true
                                    << u"tok-keyring"_s << true << true << false;
    // A token is never paired with a user it was not written with.
    QTest::newRow("another user's token")
        << "{" + user + "}" << uR"({"uid":"42","token":"tok-someone-else"})"_s << true << QString() << false
        << false << false;
    // A plain-string token carries no uid, so it is not paired with the user and is removed, as
    // the keyring check below expects.
    QTest::newRow("token without its user")
        << "{" + user + "}" << u"tok-plain"_s << true << QString() << false << false << false;
    // A token still kept in the file is restored, moved to the keyring and dropped from the file,
    // which the "tok-" check in restore confirms.
    QTest::newRow("map still carrying token")
        << QByteArray(R"({"USER_MODEL_KEY":{"id":3000000001,"name":"张三","token":"tok-legacy"}})")
        << QString() << true << u"tok-legacy"_s << true << false << false;
    QTest::newRow("user without token")
        << "{" + user + "}" << QString() << true << QString() << false << false << false;
    // Truncated JSON: no user is restored, the file is moved aside and the orphan token is
    // removed.
    QTest::newRow("damaged file") << QByteArray(R"({"USER_MODEL_KEY":{"id":3)") << u"tok-orphan"_s << false
                                  << QString() << false << false << true;
    // The id is a string, so no user is restored, yet the review and working flags beside it are
    // still read as true.
    QTest::newRow("wrong-typed map")
        << QByteArray(
               R"({"USER_MODEL_KEY":{"id":"3000000001","name":"张三"},"IS_INREVIEW":true,"IS_WORKING":true})")
        << u"tok-orphan"_s << false << QString() << false << true << true;
    QTest::newRow("user not a map") << QByteArray(R"({"USER_MODEL_KEY":[1,2]})") << u"tok-orphan"_s << false
                                    << QString() << false << false << true;
}

void TstUserService::restore()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, keyringToken);
    QFETCH(bool, hasUser);
    QFETCH(QString, token);
    QFETCH(bool, bridgeTold);
    QFETCH(bool, inReview);
    QFETCH(bool, movedAside);

    if (!file.isEmpty())
        writeFile(storeFile(), file);
    // The seed Start is destroyed before the real one is built, so the restore sees only what was
    // persisted; the memory-only check shows the keyring was reachable, so the row truly runs
    // through protected storage.
    if (!keyringToken.isEmpty()) {
        Start seed(m_dir->path(), m_service);
        seed.secure.write(QString::fromLatin1(UserService::tokenKey), keyringToken);
        QVERIFY(seed.settle());
        QVERIFY(!seed.secure.isMemoryOnly());
    }

    Start start(m_dir->path(), m_service);
    // The spy is made before init so that a notice sent during the restore is counted.
    QSignalSpy told(&start.bridge, &NativeBridge::loginInfoReceived);
    QVERIFY(start.init());
    QVERIFY(start.settle());

    QCOMPARE(start.user->currentUser().has_value(), hasUser);
    if (hasUser) {
        QCOMPARE(start.user->currentUser()->id, std::optional<qint64>(3000000001));
        QCOMPARE(start.user->currentUser()->name, std::optional<QString>(u"张三"_s));
        QCOMPARE(start.user->currentUser()->token.value_or(QString()), token);
    }
    // A restored user without a token does not count as signed in.
    QCOMPARE(start.user->isSignedIn(), !token.isEmpty());
    QCOMPARE(told.count(), bridgeTold ? 1 : 0);
    if (bridgeTold) {
        QCOMPARE(start.bridge.uid(), u"3000000001"_s);
        QCOMPARE(start.bridge.token(), token);
    }
    QCOMPARE(start.user->isInReview(), inReview);
    QCOMPARE(start.user->isWorking(), inReview); // both flags are set together in the rows

    QCOMPARE(QFile::exists(storeFile() + u".corrupt"_s), movedAside);
    if (movedAside) {
        QCOMPARE(readFile(storeFile() + u".corrupt"_s), file);
        // Signed out for good: the next start does not find the broken user again.
        QVERIFY(!storedContainer(storeFile()).contains(u"USER_MODEL_KEY"_s));
        QCOMPARE(start.keyringToken(), std::nullopt);
    }

    // The token stands in protected storage and never in the plain file; one
    // that belongs to nobody stored is gone.
    QCOMPARE(start.keyringToken(), token.isEmpty() ? std::nullopt : std::optional<QString>(token));
    QVERIFY(!readFile(storeFile()).contains("tok-"));
    // For the legacy row, only the token leaves the file; the rest of the user record stays.
    if (hasUser && token == u"tok-legacy"_s)
        QCOMPARE(storedContainer(storeFile()).value(u"USER_MODEL_KEY"_s).toObject().value(u"name"_s),
                 QJsonValue(u"张三"_s));
}

// The first lasting copy of the token must not be lost when the keyring cannot take it over.
void TstUserService::tokenStaysInTheMapWhenProtectedStorageFails()
{
    const QByteArray legacy = R"({"USER_MODEL_KEY":{"id":7,"name":"张三","token":"tok-only-copy"}})";
    writeFile(storeFile(), legacy);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kProbeVariable), m_dir->path());
    // Points the session bus at a socket that does not exist; the expected memoryOnly=1 shows
    // protected storage then fell back to memory.
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/station-bus"_s);
    child.setProcessEnvironment(env);
    // Runs this test binary again; with the probe variable set, its constructor does the work and
    // exits.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();

    // Signed in for this run; the file keeps the only lasting copy of the token.
    QVERIFY2(out.contains("ready=1 signedIn=1 memoryOnly=1"), (out + err).constData());
    QCOMPARE(storedContainer(storeFile()).value(u"USER_MODEL_KEY"_s).toObject().value(u"token"_s),
             QJsonValue(u"tok-only-copy"_s));
    QVERIFY(!out.contains("tok-") && !err.contains("tok-"));
}

// Two sets with different shops give two change signals and two bridge notices.
void TstUserService::setterStoresEveryTime()
{
    Start start(m_dir->path(), m_service);
    QVERIFY(start.init());
    QSignalSpy changed(start.user.get(), &UserService::currentUserChanged);
    QSignalSpy told(&start.bridge, &NativeBridge::loginInfoReceived);

    UserModel user = sampleUser();
    start.user->setCurrentUser(user);
    user.shopId = 13;
    user.shopName = u"酒仙桥站"_s;
    start.user->setCurrentUser(user);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(told.count(), 2);
    QCOMPARE(start.bridge.uid(), u"3000000001"_s);
    QCOMPARE(start.bridge.token(), u"tok-8f3a1c"_s);

    const QJsonObject stored = storedContainer(storeFile()).value(u"USER_MODEL_KEY"_s).toObject();
    QCOMPARE(stored.value(u"shopName"_s), QJsonValue(u"酒仙桥站"_s));
    QCOMPARE(stored.value(u"id"_s).toInteger(), 3000000001);
    QVERIFY(!stored.contains(u"token"_s));
    // Eight fields: every sampleUser field except the token.
    QCOMPARE(stored.size(), 8);

    // Given the very record it holds, it still writes it (the file was lost meanwhile).
    QFile::remove(storeFile());
    // The record is equal to the one held, so no change signal fires, but the file is still
    // written again.
    start.user->setCurrentUser(user);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(storedContainer(storeFile()).value(u"USER_MODEL_KEY"_s).toObject(), stored);
    QVERIFY(start.settle());

    // The record written last comes back unchanged on the next start.
    Start next(m_dir->path(), m_service);
    QVERIFY(next.init());
    QCOMPARE(next.user->currentUser(), std::optional<UserModel>(user));
}

void TstUserService::clearLoginStorageSignsOutForGood()
{
    {
        Start start(m_dir->path(), m_service);
        QVERIFY(start.init());
        start.user->setCurrentUser(sampleUser());
        start.user->setInReview(true);
        // Writes IS_WORKING straight into the store, so the test can show that clearLoginStorage
        // removes keys it did not set itself.
        start.store.setValue(u"user_data"_s, u"IS_WORKING"_s, true);
        QVERIFY(start.settle());

        bool called = false;
        // The callback must already have run when clearLoginStorage returns.
        start.user->clearLoginStorage([&] { called = true; });
        QVERIFY(called);
        QVERIFY(!start.user->currentUser());
        QVERIFY(!start.user->isWorking());
        QVERIFY(start.settle());
    }
    // The whole container is empty, the flags and the user alike.
    QCOMPARE(storedContainer(storeFile()), QJsonObject());

    Start next(m_dir->path(), m_service);
    QSignalSpy told(&next.bridge, &NativeBridge::loginInfoReceived);
    QVERIFY(next.init());
    QVERIFY(!next.user->currentUser());
    QVERIFY(!next.user->isInReview());
    QCOMPARE(told.count(), 0);
    QCOMPARE(next.keyringToken(), std::nullopt);
}

// Clearing without waiting for the token write to settle must still leave no token in the keyring.
void TstUserService::sessionEndRightAfterLoginLeavesNoToken()
{
    // The session ends while the login's token write is still in flight.
    Start start(m_dir->path(), m_service);
    QVERIFY(start.init());
    start.user->setCurrentUser(sampleUser());
    start.user->clearLoginStorage();
    QVERIFY(start.settle());
    // Confirms the keyring was really used, so the missing token was removed there rather than
    // never written.
    QVERIFY(!start.secure.isMemoryOnly());
    QCOMPARE(start.keyringToken(), std::nullopt);
}

void TstUserService::signOutAfterAKeychainFailureStillRemovesTheToken()
{
    {
        Start start(m_dir->path(), m_service);
        QVERIFY(start.init());
        start.user->setCurrentUser(sampleUser());
        QVERIFY(start.settle());
        QCOMPARE(start.keyringToken(), std::optional<QString>(u"tok-8f3a1c"_s));

        // Switches the secure store to memory mode mid-run; the next start shows the keyring token
        // was still removed.
        start.secure.fallBackToMemory(u"a failed call"_s);
        start.user->clearLoginStorage();
        QVERIFY(start.settle());
        QCOMPARE(start.bridge.uid(), QString());
        QCOMPARE(start.bridge.token(), QString());
    }
    Start next(m_dir->path(), m_service);
    QVERIFY(next.init());
    QVERIFY(!next.user->currentUser());
    QCOMPARE(next.keyringToken(), std::nullopt);
}

// A start reads the stored token while the app goes on: a sign-out before the
// answer is the one that counts, and the token read meanwhile is not revived.
void TstUserService::signOutWhileTheTokenIsReadStaysSignedOut()
{
    {
        Start start(m_dir->path(), m_service);
        QVERIFY(start.init());
        start.user->setCurrentUser(sampleUser());
        QVERIFY(start.settle());
    }
    Start next(m_dir->path(), m_service);
    QSignalSpy restored(next.user.get(), &UserService::sessionRestored);
    // Not waited on: init reports ready at once while the token read is still pending.
    next.user->init();
    QVERIFY(next.user->isReady());
    QVERIFY(next.user->isRestoringSession());
    next.user->clearLoginStorage();
    QVERIFY(!next.user->isRestoringSession());
    // sessionRestored still fires once, after the restore was cut short by the sign-out.
    QTRY_COMPARE(restored.count(), 1);
    QVERIFY(next.settle());
    QVERIFY(!next.user->currentUser());
    QCOMPARE(next.bridge.uid(), QString());
    QCOMPARE(next.keyringToken(), std::nullopt);
}

// Only a package name ending in ".dev" counts as a development build; ".dev" in the middle or
// "devel" at the end do not.
void TstUserService::buildKind_data()
{
    QTest::addColumn<QString>("packageName");
    QTest::addColumn<bool>("dev");
    QTest::newRow("ends with .dev") << u"com.station.master.dev"_s << true;
    QTest::newRow(".dev elsewhere") << u"com.dev.station.master"_s << false;
    QTest::newRow("longer word after dev") << u"com.station.master.devel"_s << false;
    QTest::newRow("production") << u"com.station.master"_s << false;
}

void TstUserService::buildKind()
{
    QFETCH(QString, packageName);
    QFETCH(bool, dev);
    Start start(m_dir->path(), m_service, {packageName, u"2.0.1"_s, u"77"_s});
    // A placeholder host set before init, so the check below proves init replaces it with the host
    // for the detected build kind.
    start.env.setApiHost(u"https://before.invalid"_s);
    QVERIFY(start.init());
    QCOMPARE(start.user->isDev(), dev);
    QCOMPARE(start.env.apiHost(), apiHostFor(dev ? BuildKind::Development : BuildKind::Production));
    QCOMPARE(start.user->appVersion(), u"2.0.1"_s);
    QCOMPARE(start.user->buildNumber(), u"77"_s);
    QVERIFY(!start.user->deviceModel().isEmpty());
}

void TstUserService::sentryScopeFollowsTheUser()
{
    Start start(m_dir->path(), m_service);
    QVERIFY(start.init());
    start.crash.setTag(u"user_name"_s, u"someone before"_s);
    // With no user signed in, setSentryScope clears every tag, including one set before.
    start.user->setSentryScope();
    QVERIFY(start.crash.tags().isEmpty());

    UserModel user = sampleUser();
    // Without a mobile number, the scope holds just the shop, id and name tags.
    user.mobile.reset();
    start.user->setCurrentUser(user);
    const QMap<QString, QString> expected{
        {u"user_shop"_s, u"望京站"_s}, {u"user_id"_s, u"3000000001"_s}, {u"user_name"_s, u"张三"_s}};
    QCOMPARE(start.crash.tags(), expected);

    // Signing out clears the tags again.
    start.user->clearLoginStorage();
    QVERIFY(start.crash.tags().isEmpty());
    QVERIFY(start.settle());
}

STATION_TEST_MAIN(TstUserService)
#include "tst_user_service.moc"
