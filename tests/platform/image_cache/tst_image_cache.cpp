/*
 * Tests ImageCache and CachingNetworkAccessManager against a local ApiFixture server, with a fresh
 * temporary directory and server for each test from init(). fetch() sends one GET and waits for
 * it, returning the error, the body and whether the reply came from the cache; loadImage() loads
 * the same URLs through a QML Image, so managers made by the engine's factory are covered as well.
 * The server's per-path request count is how each test tells a real download from a disk hit.
 * Tests cover hits across engines and restarts, rebuilding a damaged index along with its files,
 * refusing non-http schemes, not keeping failed, non-image, oversized or timed-out answers,
 * least-recently-used eviction under a byte limit, a switch against keeping plain http, owner-only
 * permissions, and a clear during a download.
 */
#include "platform/image_cache/caching_network_access_manager.h"
#include "platform/image_cache/image_cache.h"
#include "support/api_fixture.h"
#include "support/owner_only.h"
#include "support/test_base.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Encodes a solid-colour image as PNG bytes, so different colours give different content and
// sizes.
QByteArray png(QColor colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray data;
    bool fromCache = false;
};

Fetched fetch(QNetworkAccessManager &network, const QUrl &url)
{
    // The unique_ptr deletes the reply on every return path.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A reply that is already finished when checked is not waited on; waiting for a signal it has
    // already sent would only run out the 5 s.
    if (!reply->isFinished() && !finished.wait(5000))
        return {QNetworkReply::TimeoutError, {}, false};
    return {reply->error(), reply->readAll(),
            reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()};
}

// Loads `url` in an Image of a new component on `engine`; the Image's status (1 ready, 3 error).
int loadImage(QQmlEngine &engine, const QUrl &url)
{
    QQmlComponent component(&engine);
    // The URL goes in encoded form between quotes, so it forms a valid QML string literal.
    component.setData("import QtQuick\nImage { source: \"" + url.toEncoded() + "\" }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    // -1 means the component could not be created at all.
    if (!image)
        return -1;
    // Image status 2 is Loading; after 5 s still loading, 2 is returned as it stands.
    if (!QTest::qWaitFor([&] { return image->property("status").toInt() != 2; }, 5000))
        return 2;
    return image->property("status").toInt();
}

} // namespace

class TstImageCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void imagesInViewsComeFromTheCache();
    void indexSurvivesARestart();
    void corruptIndexIsRebuilt_data();
    void corruptIndexIsRebuilt();
    void onlyHttpIsFetched_data();
    void onlyHttpIsFetched();
    void failuresAndOtherContentAreNotKept_data();
    void failuresAndOtherContentAreNotKept();
    void leastRecentlyUsedGoFirst();
    void plainHttpIsNotKeptWhenOff();
    void filesAreTheUsersOnly();
    void downloadUnderWayAtAClearKeepsNothing();

private:
    // init() replaces this for each test, and the old QTemporaryDir removes its directory when
    // destroyed, so no cache files carry over.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ApiFixture> m_api;
    QByteArray m_red = png(Qt::red);
};

void TstImageCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_api = std::make_unique<ApiFixture>();
    // Every test can fetch /photos/1.png and receive m_red as a PNG.
    m_api->on(u"/photos/1.png"_s, ApiAnswer::raw(m_red, "image/png"));
}

void TstImageCache::imagesInViewsComeFromTheCache()
{
    ImageCache cache(m_dir->path());
    const QUrl url(m_api->url(u"/photos/1.png"_s));
    {
        QQmlEngine engine;
        engine.setNetworkAccessManagerFactory(cache.networkAccessManagerFactory());
        QCOMPARE(loadImage(engine, url), 1);
        // One request proves the first load was a real download.
        QCOMPARE(m_api->count(u"/photos/1.png"_s), 1);
    }
    // A new engine has no pictures in memory: only the disk cache can answer.
    QQmlEngine engine;
    engine.setNetworkAccessManagerFactory(cache.networkAccessManagerFactory());
    QCOMPARE(loadImage(engine, url), 1);
    QCOMPARE(m_api->count(u"/photos/1.png"_s), 1);

    // A manager built directly on the cache sees the same disk entry and marks its reply as coming
    // from the cache.
    CachingNetworkAccessManager network(&cache);
    const Fetched again = fetch(network, url);
    QCOMPARE(again.error, QNetworkReply::NoError);
    QCOMPARE(again.data, m_red);
    QVERIFY(again.fromCache);
    QCOMPARE(m_api->count(u"/photos/1.png"_s), 1);
}

void TstImageCache::indexSurvivesARestart()
{
    const QUrl url(m_api->url(u"/photos/1.png"_s));
    {
        // The scope destroys this cache before the next one opens the same directory, as a restart
        // would.
        ImageCache cache(m_dir->path());
        CachingNetworkAccessManager network(&cache);
        QCOMPARE(fetch(network, url).data, m_red);
    }
    ImageCache cache(m_dir->path());
    QVERIFY(!cache.indexWasRebuilt());
    QVERIFY(cache.contains(url));
    CachingNetworkAccessManager network(&cache);
    const Fetched fetched = fetch(network, url);
    QCOMPARE(fetched.data, m_red);
    QVERIFY(fetched.fromCache);
    // Still one request in total: the second instance answered from the index it found on disk.
    QCOMPARE(m_api->count(u"/photos/1.png"_s), 1);
}

void TstImageCache::corruptIndexIsRebuilt_data()
{
    QTest::addColumn<QByteArray>("damage"); // "garbage" or "truncated"
    QTest::newRow("not a database") << QByteArray("garbage");
    QTest::newRow("cut after its first page, the schema") << QByteArray("truncated");
}

void TstImageCache::corruptIndexIsRebuilt()
{
    QFETCH(QByteArray, damage);
    const QUrl url(m_api->url(u"/photos/1.png"_s));
    QString indexPath;
    {
        // The scope closes the cache so its index file can be damaged on disk.
        ImageCache cache(m_dir->path());
        CachingNetworkAccessManager network(&cache);
        fetch(network, url);
        QVERIFY(cache.contains(url));
        indexPath = cache.indexPath();
    }
    QFile index(indexPath);
    QVERIFY(index.open(QIODevice::ReadWrite));
    if (damage == "garbage") {
        index.resize(0);
        // 8192 copies of one byte replace the whole file.
        index.write(QByteArray(8192, '\x5a'));
    } else {
        // Keeps only the first 4096 bytes of the index.
        index.resize(4096);
    }
    index.close();

    {
        ImageCache cache(m_dir->path());
        QVERIFY(cache.indexWasRebuilt());
        QVERIFY(!cache.contains(url));
        QCOMPARE(cache.totalBytes(), 0);
        // The files the lost index named are gone too.
        QCOMPARE(QDir(m_dir->path() + u"/files"_s).entryList(QDir::Files).size(), 0);

        CachingNetworkAccessManager network(&cache);
        QCOMPARE(fetch(network, url).data, m_red);
        // A second request proves nothing was answered from the lost entries.
        QCOMPARE(m_api->count(u"/photos/1.png"_s), 2);
    }
    // The index written after the rebuild must itself survive a restart.
    ImageCache cache(m_dir->path());
    QVERIFY(!cache.indexWasRebuilt());
    QVERIFY(cache.contains(url));
}

void TstImageCache::onlyHttpIsFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << u"file://%dir%/secret.png"_s;
    QTest::newRow("ftp") << u"ftp://%host%/photos/1.png"_s;
    QTest::newRow("data") << u"data:image/png;base64,%png%"_s;
    // Even a resource compiled into the program is refused.
    QTest::newRow("qrc") << u"qrc:/qt/qml/Station/Main.qml"_s;
    // A scheme-relative URL is not treated as http.
    QTest::newRow("no scheme") << u"//%host%/photos/1.png"_s;
}

void TstImageCache::onlyHttpIsFetched()
{
    QFETCH(QString, address);
    // A real file sits at the file: row's target, so a refused read cannot be confused with a
    // missing file.
    QFile secret(m_dir->path() + u"/secret.png"_s);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(m_red);
    secret.close();
    // %dir% becomes the temporary directory, %host% the fixture's address and port, %png% m_red in
    // base64, so each row names content that actually exists.
    address.replace(u"%dir%"_s, m_dir->path())
        .replace(u"%host%"_s, u"127.0.0.1:%1"_s.arg(m_api->port()))
        .replace(u"%png%"_s, QString::fromLatin1(m_red.toBase64()));

    // The cache sits in its own subdirectory, apart from secret.png.
    ImageCache cache(m_dir->path() + u"/cache"_s);
    CachingNetworkAccessManager network(&cache);
    const Fetched fetched = fetch(network, QUrl(address));
    QCOMPARE(fetched.error, QNetworkReply::ProtocolUnknownError);
    QVERIFY(fetched.data.isEmpty());
    // The fixture's request count must stay 0: a refused scheme never reaches the server.
    QCOMPARE(m_api->count(), 0);
    QVERIFY(!cache.contains(QUrl(address)));
    QCOMPARE(cache.totalBytes(), 0);
}

void TstImageCache::failuresAndOtherContentAreNotKept_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    // Only the row that waits for its deadline gets a short one: a loaded
    // machine may take longer to serve 21 MB than a short deadline allows.
    QTest::addColumn<int>("deadlineMs");

    // The error status alone keeps this out, even though its body is a real PNG.
    QTest::newRow("404") << ApiAnswer::http(404, m_red) << QNetworkReply::ContentNotFoundError << 10000;
    QTest::newRow("500") << ApiAnswer::http(500) << QNetworkReply::InternalServerError << 10000;
    QTest::newRow("connection dropped")
        << ApiAnswer::dropped() << QNetworkReply::RemoteHostClosedError << 10000;
    // A JSON success still reaches the caller with no error, but is not kept.
    QTest::newRow("JSON") << ApiAnswer::ok({{u"name"_s, u"x"_s}}) << QNetworkReply::NoError << 10000;
    // Over the size limit it is cut off as it arrives; without a whole answer in time, given up.
    QByteArray huge = m_red;
    // Zeros follow a valid PNG with the right content type, so size is the only thing wrong with
    // this answer.
    huge.append(QByteArray(21 * 1024 * 1024, '\0'));
    QTest::newRow("21 MB") << ApiAnswer::raw(huge, "image/png") << QNetworkReply::UnknownContentError
                           << 10000;
    // The 300 ms deadline is far below fetch()'s 5 s, so the TimeoutError has to come from the
    // cache's own deadline.
    QTest::newRow("no answer") << ApiAnswer::never() << QNetworkReply::TimeoutError << 300;
}

void TstImageCache::failuresAndOtherContentAreNotKept()
{
    QFETCH(ApiAnswer, answer);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(int, deadlineMs);
    m_api->on(u"/photos/2.png"_s, answer);
    const QUrl url(m_api->url(u"/photos/2.png"_s));

    ImageCache cache(m_dir->path());
    cache.setDownloadLimits(ImageCache::DefaultMaxDownloadBytes, deadlineMs);
    CachingNetworkAccessManager network(&cache);
    QCOMPARE(fetch(network, url).error, error);
    QVERIFY(!cache.contains(url));
    // Counted relative to the first fetch, so the check holds however many requests that fetch
    // made.
    const int requests = m_api->count(u"/photos/2.png"_s);
    fetch(network, url);
    QVERIFY(m_api->count(u"/photos/2.png"_s) > requests);
}

void TstImageCache::leastRecentlyUsedGoFirst()
{
    // Different colours encode to slightly different sizes, so the limit below is taken from the
    // largest.
    const QList<QByteArray> pictures{png(Qt::red), png(Qt::green), png(Qt::blue)};
    QList<QUrl> urls;
    for (int n = 0; n < 3; ++n) {
        const QString path = u"/photos/lru%1.png"_s.arg(n);
        m_api->on(path, ApiAnswer::raw(pictures[n], "image/png"));
        urls.append(QUrl(m_api->url(path)));
    }
    const qint64 largest = std::max({pictures[0].size(), pictures[1].size(), pictures[2].size()});

    ImageCache cache(m_dir->path());
    // 2.5 × largest fits two pictures but never three; for example, with a largest of 200 bytes
    // the limit is 500.
    cache.setMaxBytes(largest * 2 + largest / 2);
    CachingNetworkAccessManager network(&cache);
    fetch(network, urls[0]);
    fetch(network, urls[1]);
    QVERIFY(fetch(network, urls[0]).fromCache); // 0 is now newer than 1
    // The third picture goes over the limit, which evicts urls[1], now the least recently used.
    fetch(network, urls[2]);

    QVERIFY(cache.contains(urls[0]));
    QVERIFY(!cache.contains(urls[1]));
    QVERIFY(cache.contains(urls[2]));
    QVERIFY(cache.totalBytes() <= cache.maxBytes());
    // The evicted entry's file is removed from disk along with its index entry.
    QCOMPARE(QDir(m_dir->path() + u"/files"_s).entryList(QDir::Files).size(), 2);

    // Shrinking evicts at once; a picture larger than the whole cache is not kept.
    cache.setMaxBytes(largest);
    // With room for only one picture, urls[0] goes and urls[2], the most recently used, stays.
    QVERIFY(!cache.contains(urls[0]));
    QVERIFY(cache.contains(urls[2]));
    // One byte more than the whole limit cannot fit even in an empty cache, and a refused insert
    // evicts nothing.
    QVERIFY(!cache.insert(QUrl(u"https://img.example/big.png"_s), QByteArray(largest + 1, 'x'), "image/png"));
    QVERIFY(cache.contains(urls[2]));
}

// A production build shows a picture fetched over plain http but keeps it nowhere.
void TstImageCache::plainHttpIsNotKeptWhenOff()
{
    const QUrl url(m_api->url(u"/photos/1.png"_s));
    ImageCache cache(m_dir->path());
    cache.setKeepsPlainHttp(false);
    // With the switch off, an http URL is refused, while an https one is still accepted.
    QVERIFY(!cache.insert(url, m_red, "image/png"));
    QVERIFY(cache.insert(QUrl(u"https://img.example/1.png"_s), m_red, "image/png"));
    CachingNetworkAccessManager network(&cache);
    // Both fetches reach the server and neither comes from the cache, so the picture was shown
    // without being kept.
    for (int n = 1; n <= 2; ++n) {
        const Fetched fetched = fetch(network, url);
        QCOMPARE(fetched.data, m_red);
        QVERIFY(!fetched.fromCache);
        QCOMPARE(m_api->count(u"/photos/1.png"_s), n);
    }
    QVERIFY(!cache.contains(url));
}

void TstImageCache::filesAreTheUsersOnly()
{
    // The path does not exist in the fresh temporary directory beforehand, so every directory
    // checked below had to be made by the cache.
    ImageCache cache(m_dir->path() + u"/cache"_s);
    CachingNetworkAccessManager network(&cache);
    QCOMPARE(fetch(network, QUrl(m_api->url(u"/photos/1.png"_s))).data, m_red);
    const QStringList files = QDir(cache.directory() + u"/files"_s).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    for (const QString &path : {cache.directory(), cache.directory() + u"/files"_s, cache.indexPath(),
                                cache.directory() + u"/files/"_s + files.first()})
        QVERIFY2(isOwnerOnly(path), qPrintable(path));
}

// A session ends while one of its pictures is still on the way: the picture
// is shown to whoever asked, but the next session's cache does not keep it.
void TstImageCache::downloadUnderWayAtAClearKeepsNothing()
{
    // The answer is held back 300 ms, leaving time to clear while the download is still running.
    m_api->on(u"/photos/slow.png"_s, ApiAnswer::raw(m_red, "image/png").after(300));
    const QUrl url(m_api->url(u"/photos/slow.png"_s));
    ImageCache cache(m_dir->path());
    CachingNetworkAccessManager network(&cache);
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    // Waiting until the server has the request ensures the clear falls during the download, not
    // before it.
    QVERIFY(m_api->waitFor(u"/photos/slow.png"_s));
    cache.clear();
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(reply->isFinished() || finished.wait(5000));
    // The caller still receives the whole picture after the clear.
    QCOMPARE(reply->readAll(), m_red);
    QVERIFY(!cache.contains(url));
    QCOMPARE(cache.totalBytes(), 0);

    // A download begun after the clear is kept as before.
    QVERIFY(!fetch(network, url).fromCache);
    QVERIFY(cache.contains(url));
}

STATION_TEST_MAIN(TstImageCache)
#include "tst_image_cache.moc"
