/*
 * Tests KeyValueStore, which keeps named JSON containers as files in a directory. The tests cover
 * how later writes replace earlier ones, how a damaged file is moved aside into numbered copies of
 * which the newest three are kept, owner-only permissions, moving an old store out of the
 * documents folder, and a failed write that keeps the value in memory and emits writeFailed. The
 * kill test runs this same test binary again as a child. There, the writer environment variable
 * makes the test object's constructor turn the process into a writer that never returns, so no
 * test slot runs in the child.
 */
#include "platform/storage/key_value_store.h"
#include "support/owner_only.h"
#include "support/test_base.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The container every test uses; the store keeps it in user_data.json, and its copies aside are
// named user_data.json[.N].corrupt.
const QString kContainer = u"user_data"_s;
// When this is set, the process is the kill test's writer child, and the value is the directory it
// writes into.
constexpr auto kWriterVariable = "STATION_STORE_WRITER_DIR";

// The child's side of the kill test: writes numbered states of about 2 MB for
// ever, telling the parent each number once it is on disk.
[[noreturn]] void writeForever(const QString &directory)
{
    KeyValueStore store(directory);
    store.open(kContainer);
    // 1,048,576 characters of padding make each write take long enough that a kill can land
    // partway through it.
    const QString padding(1 << 20, u'x');
    for (qint64 n = 1;; ++n) {
        store.setValue(kContainer, u"state"_s, QJsonObject{{u"n"_s, n}, {u"padding"_s, padding}});
        std::printf("%lld\n", static_cast<long long>(n));
        // Without the flush, a pipe would buffer the numbers, and the parent could wait until its
        // time-out or read numbers that are long out of date.
        std::fflush(stdout);
    }
}

// A file that is missing or cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives true only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TstKeyValueStore : public QObject
{
    Q_OBJECT

public:
    // QTest builds this object before any slot runs, so a child started with the writer variable
    // never reaches the tests.
    TstKeyValueStore()
    {
        if (qEnvironmentVariableIsSet(kWriterVariable))
            writeForever(qEnvironmentVariable(kWriterVariable));
    }

private Q_SLOTS:
    void laterWritesWin();
    void damagedFileIsMovedAside_data();
    void damagedFileIsMovedAside();
    void copiesAsideAreTheNewestThreeOwnerOnly();
    void storedSessionMovesFromTheDocumentsFolder();
    void failedWriteKeepsMemoryAndReports();
    void killDuringWriteLeavesAWholeFile();
};

// The scope closes the first store before the reopen, so the reopen sees only what reached the
// disk. A ends at 2, B is removed, and removing a key that was never set does no harm. The final
// directory listing shows that no temporary or extra files are left behind.
void TstKeyValueStore::laterWritesWin()
{
    QTemporaryDir dir;
    {
        KeyValueStore store(dir.path());
        QCOMPARE(store.open(kContainer), KeyValueStore::OpenResult::Fresh);
        store.setValue(kContainer, u"A"_s, 1);
        store.setValue(kContainer, u"B"_s, QJsonObject{{u"x"_s, 1}});
        store.setValue(kContainer, u"A"_s, 2);
        store.remove(kContainer, u"B"_s);
        store.setValue(kContainer, u"C"_s, true);
        store.remove(kContainer, u"missing"_s);
    }
    KeyValueStore reopened(dir.path());
    QCOMPARE(reopened.open(kContainer), KeyValueStore::OpenResult::Loaded);
    QCOMPARE(reopened.value(kContainer, u"A"_s), QJsonValue(2));
    QVERIFY(!reopened.contains(kContainer, u"B"_s));
    QCOMPARE(reopened.value(kContainer, u"C"_s), QJsonValue(true));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"user_data.json"_s});
}

// Four kinds of damage: JSON cut off partway, zero bytes, valid JSON whose top level is an array
// instead of an object, and bytes that are not JSON.
void TstKeyValueStore::damagedFileIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cut short") << QByteArray(R"({"USER_MODEL_KEY":{"id":)");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("top-level array") << QByteArray(R"([{"USER_MODEL_KEY":{}}])");
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe{", 4);
}

void TstKeyValueStore::damagedFileIsMovedAside()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    const QString path = store.filePath(kContainer);
    // An earlier copy aside is kept too: the new one gets a number.
    {
        // A plain .corrupt copy already exists, so the copy of the damaged file must go to
        // .2.corrupt and leave this one as it is.
        QFile earlier(path + u".corrupt"_s);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The test fails unless this warning is actually emitted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"store user_data was unreadable"_s));
    QCOMPARE(store.open(kContainer), KeyValueStore::OpenResult::Recovered);
    QVERIFY(!store.contains(kContainer, u"USER_MODEL_KEY"_s));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readFile(path + u".2.corrupt"_s), bytes);
    QCOMPARE(readFile(path + u".corrupt"_s), QByteArray("earlier"));

    // The app goes on with a working store.
    QVERIFY(store.setValue(kContainer, u"IS_INREVIEW"_s, true));
    // Loading the file again proves that the write after recovery made a new, readable file.
    KeyValueStore reopened(dir.path());
    QCOMPARE(reopened.open(kContainer), KeyValueStore::OpenResult::Loaded);
    QCOMPARE(reopened.value(kContainer, u"IS_INREVIEW"_s), QJsonValue(true));
}

// Each copy holds what the user's session held: a few, and for the owner's eyes only.
void TstKeyValueStore::copiesAsideAreTheNewestThreeOwnerOnly()
{
    QTemporaryDir dir;
    // The temporary store is used only to work out the file's path.
    const QString path = KeyValueStore(dir.path()).filePath(kContainer);
    // Four damaged opens make copies named .corrupt, .2, .3 and .4. Then keepCopyAside makes .5,
    // and only the newest three (.3, .4, .5) are left.
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(writeFile(path, "damaged " + QByteArray::number(i)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"store user_data was unreadable"_s));
        KeyValueStore store(dir.path());
        QCOMPARE(store.open(kContainer), KeyValueStore::OpenResult::Recovered);
    }
    KeyValueStore store(dir.path());
    store.open(kContainer);
    QVERIFY(store.setValue(kContainer, u"A"_s, 1));
    QCOMPARE(store.keepCopyAside(kContainer), path + u".5.corrupt"_s);

    QCOMPARE(QDir(dir.path()).entryList({u"*.corrupt"_s}, QDir::Files),
             QStringList({u"user_data.json.3.corrupt"_s, u"user_data.json.4.corrupt"_s,
                          u"user_data.json.5.corrupt"_s}));
    // Copy .4 holds the fourth damage, so the numbers follow the order in which the copies were
    // made.
    QCOMPARE(readFile(path + u".4.corrupt"_s), QByteArray("damaged 4"));
    // Every file in the directory must be owner-only: the store, and each copy aside.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        QVERIFY2(isOwnerOnly(QDir(dir.path()).filePath(name)), qPrintable(name));
    QVERIFY(isOwnerOnly(dir.path()));
}

// Earlier versions kept the store in the documents folder: the first start
// after the update reads it from there, and the user stays signed in.
void TstKeyValueStore::storedSessionMovesFromTheDocumentsFolder()
{
    // The old place is the documents folder followed by the application's name.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' +
                              QCoreApplication::applicationName();
    QVERIFY(QDir().mkpath(documents));
    QVERIFY(writeFile(documents + u"/user_data.json"_s, R"({"USER_MODEL_KEY":{"id":7}})"));
    // The old copy aside moves along with the store, and notes.txt must stay where it is.
    QVERIFY(writeFile(documents + u"/user_data.json.corrupt"_s, "damaged"));
    QVERIFY(writeFile(documents + u"/notes.txt"_s, "not the store's"));

    // With no directory given, the store uses the platform's application-data location.
    KeyValueStore store;
    QCOMPARE(store.directory(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QCOMPARE(store.open(kContainer), KeyValueStore::OpenResult::Loaded);
    QCOMPARE(store.value(kContainer, u"USER_MODEL_KEY"_s).toObject().value(u"id"_s).toInt(), 7);
    // Only notes.txt is left, so both the store file and its copy were moved out and not just
    // copied.
    QCOMPARE(QDir(documents).entryList(QDir::Files), QStringList{u"notes.txt"_s});
    QVERIFY(isOwnerOnly(store.directory()));
    QVERIFY(isOwnerOnly(store.filePath(kContainer)));
    QCOMPARE(readFile(store.filePath(kContainer) + u".corrupt"_s), QByteArray("damaged"));
    QVERIFY(isOwnerOnly(store.filePath(kContainer) + u".corrupt"_s));

    // Later writes land in the new place, and a later start reads them there.
    QVERIFY(store.setValue(kContainer, u"IS_INREVIEW"_s, true));
    QVERIFY(isOwnerOnly(store.filePath(kContainer)));
    KeyValueStore reopened;
    QCOMPARE(reopened.open(kContainer), KeyValueStore::OpenResult::Loaded);
    QCOMPARE(reopened.value(kContainer, u"IS_INREVIEW"_s), QJsonValue(true));
    // The later write must not bring the file back to the old place.
    QVERIFY(!QFile::exists(documents + u"/user_data.json"_s));
}

void TstKeyValueStore::failedWriteKeepsMemoryAndReports()
{
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    store.open(kContainer);
    QVERIFY(store.setValue(kContainer, u"A"_s, 1));
    // The file's place is taken by a folder: no write can land there.
    QVERIFY(QFile::remove(store.filePath(kContainer)));
    QVERIFY(QDir().mkdir(store.filePath(kContainer)));

    QSignalSpy failed(&store, &KeyValueStore::writeFailed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"writing store user_data failed"_s));
    // setValue gives false and emits writeFailed exactly once, yet the in-memory value is already
    // 2.
    QVERIFY(!store.setValue(kContainer, u"A"_s, 2));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(store.value(kContainer, u"A"_s), QJsonValue(2));
}

void TstKeyValueStore::killDuringWriteLeavesAWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/user_data.json"_s;
    qint64 previous = 0;
    // Kill the writer a few times, each at another moment of a write.
    for (int round = 0; round < 3; ++round) {
        // The child is this same test binary; the environment variable makes it the writer.
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWriterVariable), dir.path());
        writer.setProcessEnvironment(env);
        // Separate channels keep stderr output out of the numbers read from stdout.
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(writer.waitForStarted());

        QByteArray reported;
        // Rounds wait for 2, 3 and then 4 numbers, so each kill lands at a different point. The
        // file is shared, so each round's writer starts by loading the state the last round left.
        const int wanted = 2 + round;
        QVERIFY(QTest::qWaitFor(
            [&] {
                reported += writer.readAllStandardOutput();
                return reported.count('\n') >= wanted;
            },
            20000));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        reported += writer.readAllStandardOutput();
        // trimmed drops the final newline, so the last part of the split is the last number the
        // writer reported.
        const qint64 lastReported = reported.trimmed().split('\n').last().toLongLong();

        // Whole, readable, and holding a state the writer finished.
        const QJsonDocument doc = QJsonDocument::fromJson(readFile(path));
        QVERIFY2(doc.isObject(), "the store file is damaged");
        const qint64 n = doc.object().value(u"state"_s).toObject().value(u"n"_s).toInteger();
        // The file may hold the next number as well: the writer can finish writing it and be
        // killed before printing it. If 3 was the last number reported, the file holds 3 or 4,
        // never an older state and never a torn one.
        QVERIFY2(n >= lastReported && n <= lastReported + 1, qPrintable(QString::number(n)));
        QVERIFY(n > 0);
        previous = n;

        // Opening gives Loaded and not Recovered, so no copy aside is made.
        KeyValueStore store(dir.path());
        QCOMPARE(store.open(kContainer), KeyValueStore::OpenResult::Loaded);
    }
    QVERIFY(previous > 0);
}

STATION_TEST_MAIN(TstKeyValueStore)
#include "tst_key_value_store.moc"
