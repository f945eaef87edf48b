#include "platform/map/map_tiles.h"
#include "support/files_under.h"
#include "support/owner_only.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/tile_server.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

using namespace Qt::StringLiterals;

// The tiles fetched for the maps, against a tile server in the test: how many
// at a time and in which order, what is cut off, retried, remembered as
// empty, kept on disk and in memory, and what the requests carry.
class TstMapTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void atMostSixAtATimeByRank();
    void tilesNoLongerAskedForAreCutOff();
    void failuresAreRetriedLaterAndLater();
    void notFoundIsKeptEmpty();
    void noSessionHeaderNorCookie();
    void diskCacheFollowsTheCachingHeaders();
    void diskCacheStaysWithinItsBound();
    void memoryKeepsTheRecentlyDrawn();
    void memoryHoldsWhatIsShown();
    void onlyTilePicturesAreDrawn_data();
    void onlyTilePicturesAreDrawn();
    void inflatingPicturesFailWhileGoodOnesDecode();
    void decodeEndsAtItsDeadline_data();
    void decodeEndsAtItsDeadline();
    void formatFromTheAnswerOrTheAddress_data();
    void formatFromTheAnswerOrTheAddress();
    void oversizedAnswersAreRefusedOnce_data();
    void oversizedAnswersAreRefusedOnce();
    void decodesOutliveNeitherTheSourceNorTheTiles();
    void cacheIsTheUsers();
    void cacheSaysOnceWhenItsFolderStaysOpen();
};

namespace {

MapTileSource sourceOf(const TileServer &server)
{
    MapTileSource source;
    source.urlTemplate = server.urlTemplate();
    source.minZoom = 10;
    source.maxZoom = 19;
    return source;
}

QList<TileId> row(int count, int y = 24832)
{
    QList<TileId> tiles;
    for (int i = 0; i < count; ++i)
        tiles.append({16, 53950 + i, y});
    return tiles;
}

QImage noise(int side, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

QByteArray progressiveJpeg(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(picture))
        qFatal("cannot write a progressive jpeg");
    return bytes;
}

// 1.2 KB of SVG that takes minutes to draw: each level draws the one below ten times.
QByteArray slowSvg()
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                     R"(width="256" height="256"><defs><path id="l0" d="M0 0 C 80 300 180 -40 256 256" )"
                     R"(stroke="#000" stroke-width="9" stroke-dasharray="1 2" fill="none"/>)";
    for (int level = 1; level <= 5; ++level) {
        svg += "<g id=\"l" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href=\"#l" + QByteArray::number(level - 1) + "\"/>";
        svg += "</g>";
    }
    return svg + R"(</defs><use xlink:href="#l5"/></svg>)";
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray typed = QByteArray(type, 4) + data;
    chunk += typed;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))),
        crc.data());
    return chunk + crc;
}

// A PNG put together by hand: its header's fields and the zlib stream of its rows.
QByteArray handMadePng(int side, int colourType, bool interlaced, const QByteArray &rows)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = 8;
    header[9] = char(colourType);
    header[12] = interlaced ? 1 : 0;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", rows) +
           pngChunk("IEND", {});
}

// A zlib stream of `rowBytes` zeros and then `extraMegabytes` MB more of them,
// in a thousandth of that: one flushed block of a megabyte of zeros, repeated.
QByteArray zerosAfterRows(qint64 rowBytes, int extraMegabytes)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray out;
    QByteArray buffer(1 << 20, '\0');
    const auto feed = [&](const QByteArray &in, int flush) {
        QByteArray produced;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = uInt(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            produced.append(buffer.constData(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        return produced;
    };
    const QByteArray rows(rowBytes, '\0');
    const QByteArray megabyte(1 << 20, '\0');
    out = feed(rows, Z_FULL_FLUSH);
    // Each flush starts afresh: the same bytes each time after the first.
    (void)feed(megabyte, Z_FULL_FLUSH);
    const QByteArray block = feed(megabyte, Z_FULL_FLUSH);
    for (int i = 0; i < extraMegabytes; ++i)
        out += block;
    QByteArray end = feed({}, Z_FINISH);
    deflateEnd(&stream);
    // The check value of all that was inflated, not of what the deflater saw.
    uLong check = adler32(1, reinterpret_cast<const Bytef *>(rows.constData()), uInt(rows.size()));
    const uLong ofMegabyte = adler32(1, reinterpret_cast<const Bytef *>(megabyte.constData()), 1u << 20);
    for (int i = 0; i < extraMegabytes; ++i)
        check = adler32_combine(check, ofMegabyte, 1 << 20);
    end.chop(4);
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(quint32(check), tail.data());
    return out + end + tail;
}

// 1024 by 1024 transparent pixels whose stream inflates to a gigabyte more
// than its rows: about 1 MB.
QByteArray inflatingPng()
{
    return handMadePng(1024, 6, false, zerosAfterRows(1024 * (1 + 1024 * 4), 1024));
}

struct FetchRig
{
    explicit FetchRig(const MapTileLimits &limits = quick())
        : tiles(&network, sourceOf(server), dir.filePath(u"tiles"_s), limits)
    {}
    static MapTileLimits quick()
    {
        MapTileLimits limits;
        limits.firstRetryMs = 100;
        limits.lastRetryMs = 1000;
        return limits;
    }

    TileServer server;
    QTemporaryDir dir;
    QNetworkAccessManager network;
    MapTiles tiles;
};

} // namespace

void TstMapTiles::atMostSixAtATimeByRank()
{
    FetchRig rig;
    rig.server.setScript([](const TileId &, int) { return TileServer::Answer::after(60); });
    int mostInFlight = 0;
    connect(&rig.tiles, &MapTiles::tileArrived, this,
            [&] { mostInFlight = std::max(mostInFlight, rig.tiles.requestsInFlight()); });
    QTimer sample;
    connect(&sample, &QTimer::timeout, this,
            [&] { mostInFlight = std::max(mostInFlight, rig.tiles.requestsInFlight()); });
    sample.start(5);
    // Two maps: their first tiles first, then their second ones, and so on.
    const QList<TileId> near = row(10);
    const QList<TileId> other = row(4, 30000);
    int a = 0, b = 0;
    rig.tiles.request(&a, near);
    rig.tiles.request(&b, other);

    QTRY_COMPARE_WITH_TIMEOUT(rig.tiles.memory().count(), 14, 10000);
    QCOMPARE(rig.server.requests().size(), 14);
    QCOMPARE(rig.server.mostOpen(), MapTiles::maxRequests);
    QVERIFY2(mostInFlight <= MapTiles::maxRequests, qPrintable(QString::number(mostInFlight)));
    const QList<TileId> expected = {near[0], other[0], near[1], other[1], near[2], other[2],
                                    near[3], other[3], near[4], near[5],  near[6], near[7]};
    // The first six go out together, in any order; later ones as slots free.
    QSet<TileId> firstSix, expectedSix(expected.cbegin(), expected.cbegin() + 6);
    for (int i = 0; i < 6; ++i)
        firstSix.insert(rig.server.requests().at(i).tile);
    QCOMPARE(firstSix, expectedSix);
    QVERIFY(rig.server.requests().at(13).tile == near[9] || rig.server.requests().at(13).tile == near[8]);
    QVERIFY(rig.tiles.memory().picture(near[9]));
}

void TstMapTiles::tilesNoLongerAskedForAreCutOff()
{
    FetchRig rig;
    rig.server.setScript([](const TileId &, int) { return TileServer::Answer::held(); });
    int map = 0;
    rig.tiles.request(&map, row(8));
    QTRY_COMPARE(rig.server.open(), MapTiles::maxRequests);

    // The map moved on: what it asked for before is cut off, the new tiles go out.
    const QList<TileId> moved = row(3, 25000);
    rig.server.setScript([](const TileId &, int) { return TileServer::Answer::after(20); });
    rig.tiles.request(&map, moved);
    QTRY_COMPARE(rig.server.cutOff(), MapTiles::maxRequests);
    QTRY_COMPARE(rig.tiles.memory().count(), 3);
    for (const TileId &tile : row(8))
        QVERIFY(!rig.tiles.memory().contains(tile));
    QCOMPARE(rig.server.requests().size(), MapTiles::maxRequests + 3);

    // A map that goes away takes its requests with it.
    rig.server.setScript([](const TileId &, int) { return TileServer::Answer::held(); });
    rig.tiles.request(&map, row(2, 26000));
    QTRY_COMPARE(rig.server.open(), 2);
    rig.tiles.release(&map);
    QTRY_COMPARE(rig.server.cutOff(), MapTiles::maxRequests + 2);
    QCOMPARE(rig.tiles.requestsInFlight(), 0);
}

void TstMapTiles::failuresAreRetriedLaterAndLater()
{
    FetchRig rig;
    const TileId tile{16, 53957, 24832};
    // A server error, a body that is no picture, a server error, then the tile.
    rig.server.setScript([](const TileId &, int attempt) {
        TileServer::Answer answer;
        if (attempt == 1 || attempt == 3)
            answer.status = 503;
        else if (attempt == 2)
            answer.body = QByteArray("<html>busy</html>");
        return answer;
    });
    QSignalSpy arrived(&rig.tiles, &MapTiles::tileArrived);
    int map = 0;
    rig.tiles.request(&map, {tile});
    QVERIFY(arrived.wait(5000));
    QCOMPARE(rig.server.count(tile), 4);
    QVERIFY(rig.tiles.memory().picture(tile));
    const QList<TileServer::Request> &seen = rig.server.requests();
    const qint64 first = seen[1].atMs - seen[0].atMs;
    const qint64 second = seen[2].atMs - seen[1].atMs;
    const qint64 third = seen[3].atMs - seen[2].atMs;
    // 100 ms, then 200, then 400, each within a fifth.
    QVERIFY2(first >= 75, qPrintable(QString::number(first)));
    QVERIFY2(second > first && third > second, qPrintable(u"%1, %2, %3"_s.arg(first).arg(second).arg(third)));
    // What was no picture was not kept.
    const auto stored =
        rig.tiles.diskCache().find(rig.tiles.source().url(tile), QDateTime::currentDateTimeUtc());
    QVERIFY(stored && !stored->data.startsWith("<html>"));
}

void TstMapTiles::notFoundIsKeptEmpty()
{
    FetchRig rig;
    const TileId missing{16, 1, 1};
    const TileId gone{16, 2, 1};
    rig.server.setScript([&](const TileId &tile, int) {
        TileServer::Answer answer;
        answer.status = tile == missing ? 404 : tile == gone ? 410 : 200;
        return answer;
    });
    QSignalSpy arrived(&rig.tiles, &MapTiles::tileArrived);
    int first = 0, second = 0;
    rig.tiles.request(&first, {missing, gone, {16, 3, 1}});
    QTRY_COMPARE(arrived.size(), 3);
    QVERIFY(rig.tiles.memory().isEmpty(missing));
    QVERIFY(rig.tiles.memory().isEmpty(gone));
    QVERIFY(!rig.tiles.memory().picture(missing));
    // Asked for again, by the same map or another: not fetched again.
    rig.tiles.request(&first, {gone});
    rig.tiles.request(&second, {missing});
    QTest::qWait(100); // a time under test: no request within it
    QCOMPARE(rig.server.count(missing), 1);
    QCOMPARE(rig.server.count(gone), 1);
}

void TstMapTiles::noSessionHeaderNorCookie()
{
    TileServer server;
    TestApp app;
    app.signIn(7, u"tok-7"_s);
    // The app's network manager holds the API's cookie for the same machine.
    app.network.cookieJar()->setCookiesFromUrl({QNetworkCookie("session", "s3cr3t")},
                                               QUrl(u"http://127.0.0.1/"_s));
    app.mapTiles.setSource(sourceOf(server));
    QSignalSpy arrived(&app.mapTiles, &MapTiles::tileArrived);
    int map = 0;
    app.mapTiles.request(&map, {{16, 53957, 24832}});
    QVERIFY(arrived.wait(5000));
    QCOMPARE(server.requests().size(), 1);
    const QHash<QByteArray, QByteArray> &headers = server.requests().constFirst().headers;
    for (const char *name : {"uid", "token", "cookie", "authorization", "rid"})
        QVERIFY2(!headers.contains(name), name);
    QVERIFY(headers.value("user-agent").startsWith(QCoreApplication::applicationName().toUtf8()));
    QVERIFY(app.testNetwork.started() >= 1);
}

void TstMapTiles::diskCacheFollowsTheCachingHeaders()
{
    TileServer server;
    QTemporaryDir dir;
    QNetworkAccessManager network;
    const TileId lasting{16, 10, 10}, checked{16, 11, 10}, unkept{16, 12, 10}, failing{16, 13, 10};
    const QRgb first = 0xFF2E7D32u, second = 0xFFC62828u;
    bool secondRound = false;
    server.setPainter([&](const TileId &) { return TileServer::blank(secondRound ? second : first); });
    server.setScript([&](const TileId &tile, int) {
        TileServer::Answer answer;
        if (tile == lasting)
            answer.headers = {{"Cache-Control", "max-age=3600"}};
        else if (tile == checked || tile == failing)
            answer.headers = {{"Cache-Control", "no-cache"}, {"ETag", "\"v1\""}};
        else
            answer.headers = {{"Cache-Control", "no-store"}};
        if (secondRound && tile == checked)
            answer = TileServer::Answer::with({{"Cache-Control", "max-age=60"}}, 304);
        else if (secondRound && tile == failing)
            answer.status = 500;
        return answer;
    });
    const QList<TileId> all = {lasting, checked, unkept, failing};
    {
        MapTiles tiles(&network, sourceOf(server), dir.path());
        int map = 0;
        tiles.request(&map, all);
        QTRY_COMPARE(tiles.memory().count(), 4);
    }
    QCOMPARE(server.requests().size(), 4);

    // The app again, its memory empty: the disk answers for what is fresh,
    // the server is asked about what must be checked.
    secondRound = true;
    MapTiles tiles(&network, sourceOf(server), dir.path(), FetchRig::quick());
    int map = 0;
    tiles.request(&map, all);
    QTRY_COMPARE(tiles.memory().count(), 4);
    QCOMPARE(server.count(lasting), 1);
    QCOMPARE(server.count(checked), 2);
    QCOMPARE(server.count(unkept), 2);
    for (qsizetype i = 4; i < server.requests().size(); ++i) {
        const TileServer::Request &request = server.requests().at(i);
        QCOMPARE(request.headers.value("if-none-match"), request.tile == unkept ? QByteArray() : "\"v1\"");
    }
    // The kept pictures: a 304 and a failed check show what the disk holds.
    QCOMPARE(tiles.memory().picture(lasting)->pixel(5, 5), first);
    QCOMPARE(tiles.memory().picture(checked)->pixel(5, 5), first);
    QCOMPARE(tiles.memory().picture(failing)->pixel(5, 5), first);
    QCOMPARE(tiles.memory().picture(unkept)->pixel(5, 5), second);
    QCOMPARE(server.count(failing), 2);
}

void TstMapTiles::diskCacheStaysWithinItsBound()
{
    MapTileLimits limits;
    limits.diskBytes = 300 * 1024;
    FetchRig rig(limits);
    // Pictures that do not compress: about 12 KB each, 480 KB in all.
    rig.server.setPainter([](const TileId &tile) { return noise(64, quint32(tile.x)); });
    rig.server.setScript([](const TileId &, int) {
        return TileServer::Answer::with({{"Cache-Control", "max-age=3600"}});
    });
    int map = 0;
    for (int part = 0; part < 4; ++part) {
        const QList<TileId> tiles = row(10, 100 + part);
        rig.tiles.request(&map, tiles);
        QTRY_COMPARE(rig.tiles.memory().count(), 10 * (part + 1));
    }
    MapTileDiskCache &disk = rig.tiles.diskCache();
    QVERIFY2(disk.bytes() <= limits.diskBytes, qPrintable(QString::number(disk.bytes())));
    QVERIFY(disk.bytes() > limits.diskBytes / 2);
    // The newest are kept, the oldest went first.
    QVERIFY(disk.find(rig.tiles.source().url(row(10, 103).last()), QDateTime::currentDateTimeUtc()));
    QVERIFY(!disk.find(rig.tiles.source().url(row(10, 100).first()), QDateTime::currentDateTimeUtc()));
}

void TstMapTiles::memoryKeepsTheRecentlyDrawn()
{
    const QImage tile = TileServer::blank();
    MapTileMemory memory(5 * tile.sizeInBytes());
    for (int x = 0; x < 5; ++x)
        memory.insert({16, x, 0}, tile);
    memory.touch({16, 0, 0});
    memory.insertEmpty({16, 9, 9});
    memory.insert({16, 5, 0}, tile);
    QVERIFY(memory.bytes() <= memory.maxBytes());
    // The two drawn longest ago went; the one drawn again stayed.
    QVERIFY(memory.picture({16, 0, 0}));
    QVERIFY(!memory.contains({16, 1, 0}));
    QVERIFY(!memory.contains({16, 2, 0}));
    QVERIFY(memory.picture({16, 5, 0}));
    QVERIFY(memory.isEmpty({16, 9, 9}));
}

// Tiles a map shows stay, past the bound; the others keep to it, the least
// recently drawn going first.
void TstMapTiles::memoryHoldsWhatIsShown()
{
    const QImage tile = TileServer::blank();
    MapTileMemory memory(3 * tile.sizeInBytes());
    const QList<TileId> shown = row(4);
    memory.setShown(QSet<TileId>(shown.cbegin(), shown.cend()));
    for (const TileId &id : shown)
        memory.insert(id, tile);
    QCOMPARE(memory.count(), 4);
    QCOMPARE(memory.shownBytes(), 4 * tile.sizeInBytes());
    // No room beside them: what does not show is not kept.
    memory.insert({16, 9, 9}, tile);
    QVERIFY(!memory.contains({16, 9, 9}));
    QCOMPARE(memory.count(), 4);

    // The map moved on: what it showed keeps to the bound again.
    memory.touch(shown[0]);
    memory.setShown({shown[3]});
    QCOMPARE(memory.bytes(), memory.maxBytes());
    QVERIFY(memory.picture(shown[0]));
    QVERIFY(!memory.contains(shown[1]));
    QVERIFY(memory.picture(shown[2]));
    QVERIFY(memory.picture(shown[3]));
}

void TstMapTiles::onlyTilePicturesAreDrawn_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType"); // empty: none declared
    QTest::addColumn<bool>("drawn");
    for (const char *format : {"jpeg", "webp", "tiff"}) {
        if (!QImageWriter::supportedImageFormats().contains(format))
            QSKIP(qPrintable(u"no %1 plugin here"_s.arg(QLatin1StringView(format))));
    }
    const QImage tile = TileServer::blank(0xFF2E7D32u);
    const QByteArray png = TileServer::png(tile);
    const QByteArray jpeg = encoded(tile, "jpeg");
    const QByteArray tiff = encoded(tile, "tiff");
    QImage bomb(4096, 4096, QImage::Format_Mono);
    bomb.fill(0);
    // Pictures that do not compress, so that a cut loses rows.
    const QByteArray largeJpeg = encoded(noise(1024, 7), "jpeg");
    const QByteArray noisyPng = TileServer::png(noise(256, 7));
    // The rows of a 256-pixel RGB picture in Adam7's seven passes.
    constexpr int adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 passes = 0;
    for (const auto &[x, y, dx, dy] : adam7)
        passes += (256 - y + dy - 1) / dy * (1 + (256 - x + dx - 1) / dx * 3);

    QTest::newRow("png") << png << QByteArray("image/png") << true;
    QTest::newRow("jpeg") << jpeg << QByteArray("image/jpeg") << true;
    QTest::newRow("webp") << encoded(tile, "webp") << QByteArray("image/webp") << true;
    QTest::newRow("no type, a .png address") << png << QByteArray() << true;
    QTest::newRow("a 512-px tile for twice the density")
        << TileServer::png(TileServer::blank().scaled(1024, 1024)) << QByteArray("image/png") << true;
    QTest::newRow("svg") << slowSvg() << QByteArray("image/svg+xml") << false;
    QTest::newRow("svg called png") << slowSvg() << QByteArray("image/png") << false;
    QTest::newRow("svg without a type") << slowSvg() << QByteArray() << false;
    QTest::newRow("tiff") << tiff << QByteArray("image/tiff") << false;
    QTest::newRow("tiff called png") << tiff << QByteArray("image/png") << false;
    QTest::newRow("jpeg called webp") << jpeg << QByteArray("image/webp") << false;
    QTest::newRow("png a pixel too wide")
        << TileServer::png(TileServer::blank().scaled(1025, 16)) << QByteArray("image/png") << false;
    QTest::newRow("png of 4096 by 4096 pixels") << TileServer::png(bomb) << QByteArray("image/png") << false;
    QTest::newRow("a whole 1024-px jpeg") << largeJpeg << QByteArray("image/jpeg") << true;
    QTest::newRow("a progressive jpeg") << progressiveJpeg(noise(256, 5)) << QByteArray("image/jpeg") << true;
    QTest::newRow("jpeg cut after 30 kB") << largeJpeg.left(30000) << QByteArray("image/jpeg") << false;
    QTest::newRow("jpeg without its end marker") << largeJpeg.chopped(2) << QByteArray("image/jpeg") << false;
    QTest::newRow("png cut in half") << noisyPng.left(noisyPng.size() / 2) << QByteArray("image/png")
                                     << false;
    QTest::newRow("png without its end chunk") << noisyPng.chopped(12) << QByteArray("image/png") << false;
    // qCompress: the stream's length, then the stream.
    QTest::newRow("an interlaced png")
        << handMadePng(256, 2, true, qCompress(QByteArray(passes, '\0')).mid(4)) << QByteArray("image/png")
        << true;
    QTest::newRow("png with fewer rows than its header says")
        << handMadePng(256, 2, false, qCompress(QByteArray(200 * (1 + 256 * 3), '\0')).mid(4))
        << QByteArray("image/png") << false;
    QTest::newRow("png of 16 pixels with a megabyte of compressed rows")
        << handMadePng(16, 6, false, zerosAfterRows(16 * (1 + 16 * 4), 1000)) << QByteArray("image/png")
        << false;
}

// What the server sends is decoded as the format it names, off the GUI thread,
// up to a tile's size; anything else is a failed tile: not drawn, not kept,
// asked for again later.
void TstMapTiles::onlyTilePicturesAreDrawn()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, drawn);
    FetchRig rig;
    const TileId tile{16, 53957, 24832};
    rig.server.setScript([&](const TileId &, int attempt) {
        return attempt == 1 ? TileServer::Answer::typed(body, contentType) : TileServer::Answer::held();
    });
    // The GUI thread's timer, counted from the moment the answer is in the app.
    int ticks = 0;
    bool answered = false;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ticks += answered ? 1 : 0; });
    connect(&rig.network, &QNetworkAccessManager::finished, this, [&] { answered = true; });
    ticker.start(5);
    QSignalSpy arrived(&rig.tiles, &MapTiles::tileArrived);
    int map = 0;
    rig.tiles.request(&map, {tile});

    const QUrl url = rig.tiles.source().url(tile);
    if (drawn) {
        QVERIFY(arrived.wait(5000));
        QVERIFY(rig.tiles.memory().picture(tile));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.count(tile), 2, 10000);
    QVERIFY(arrived.isEmpty());
    QVERIFY(!rig.tiles.memory().contains(tile));
    QVERIFY(!rig.tiles.diskCache().find(url, QDateTime::currentDateTimeUtc()));
    QVERIFY2(ticks > 0, "the GUI thread's timer stood still while the answer was handled");
}

// A PNG whose stream inflates to a gigabyte past its rows took seconds of a
// decoder's thread each: now such tiles fail at once, and a good tile
// answered after them is drawn without waiting behind them.
void TstMapTiles::inflatingPicturesFailWhileGoodOnesDecode()
{
    FetchRig rig;
    const QByteArray inflating = inflatingPng();
    QVERIFY(inflating.size() < MapTiles::maxTileBytes);
    // Three for each of the decoder's threads, ahead of the good one.
    const QList<TileId> bad = row(3 * MapTileDecoder::threads);
    const TileId good{16, 53950, 24900};
    rig.server.setScript([&](const TileId &tile, int attempt) {
        if (tile == good)
            return TileServer::Answer::after(100);
        return attempt == 1 ? TileServer::Answer::typed(inflating, "image/png") : TileServer::Answer::held();
    });
    int map = 0;
    rig.tiles.request(&map, bad + QList<TileId>{good});
    QTRY_VERIFY(rig.tiles.memory().picture(good));
    // Each bad one is asked for again on the back-off: it failed.
    QTRY_VERIFY(std::all_of(bad.cbegin(), bad.cend(),
                            [&](const TileId &tile) { return rig.server.count(tile) == 2; }));
    for (const TileId &tile : bad)
        QVERIFY(!rig.tiles.memory().contains(tile));
}

void TstMapTiles::decodeEndsAtItsDeadline_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("format");
    const QImage picture = noise(256, 3);
    QTest::newRow("png") << TileServer::png(picture) << QByteArray("png");
    QTest::newRow("jpeg") << encoded(picture, "jpeg") << QByteArray("jpeg");
    if (QImageWriter::supportedImageFormats().contains("webp"))
        QTest::newRow("webp") << encoded(picture, "webp") << QByteArray("webp");
}

// A decode past its deadline is refused its next read and fails, whatever
// part of the picture the reader would hand back.
void TstMapTiles::decodeEndsAtItsDeadline()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, format);
    const MapTileDecoder::Result late = MapTileDecoder::decode(body, format, QDeadlineTimer(0));
    QVERIFY(late.picture.isNull());
    QVERIFY2(late.failure.contains(u"ms"_s), qPrintable(late.failure));
    const MapTileDecoder::Result inTime = MapTileDecoder::decode(body, format, QDeadlineTimer::Forever);
    QVERIFY2(!inTime.picture.isNull(), qPrintable(inTime.failure));
    QCOMPARE(inTime.picture.size(), QSize(256, 256));
}

void TstMapTiles::formatFromTheAnswerOrTheAddress_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("format");
    const QString png = u"https://tiles.example.invalid/16/1/2.png"_s;
    QTest::newRow("declared") << QByteArray("image/webp") << png << QByteArray("webp");
    QTest::newRow("declared with a parameter, any case")
        << QByteArray("Image/JPEG; charset=binary") << png << QByteArray("jpeg");
    QTest::newRow("none: the address's extension")
        << QByteArray() << u"https://tiles.example.invalid/16/1/2.JPG"_s << QByteArray("jpeg");
    QTest::newRow("bytes of no type: the extension, not the query")
        << QByteArray("application/octet-stream") << u"https://tiles.example.invalid/16/1/2.webp?k=a.png"_s
        << QByteArray("webp");
    QTest::newRow("none and no extension: png")
        << QByteArray() << u"https://tiles.example.invalid/16/1/2"_s << QByteArray("png");
    QTest::newRow("another picture's type") << QByteArray("image/svg+xml") << png << QByteArray();
    QTest::newRow("no picture's type") << QByteArray("text/html") << png << QByteArray();
}

void TstMapTiles::formatFromTheAnswerOrTheAddress()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QString, address);
    QFETCH(QByteArray, format);
    QCOMPARE(MapTileDecoder::formatOf(contentType, QUrl(address)), format);
}

void TstMapTiles::oversizedAnswersAreRefusedOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("declared");
    QTest::addColumn<bool>("stored");
    QTest::newRow("50 MB declared") << 200 << true << false;
    QTest::newRow("50 MB, no length declared") << 200 << false << false;
    QTest::newRow("50 MB declared, a stale copy stored") << 200 << true << true;
    QTest::newRow("a 503 of 50 MB declared") << 503 << true << false;
    QTest::newRow("a 503 of 50 MB, no length declared") << 503 << false << false;
}

// An answer over the bound is refused before its body when it declares its
// length, and cut off at the bound when it does not. A 200's tile is then
// known (empty, or its stale copy) and not asked for again; an error page's
// is a failed tile, asked for again later.
void TstMapTiles::oversizedAnswersAreRefusedOnce()
{
    QFETCH(int, status);
    QFETCH(bool, declared);
    QFETCH(bool, stored);
    MapTileLimits limits = FetchRig::quick();
    // Not what ends the request.
    limits.transferTimeoutMs = 60 * 1000;
    FetchRig rig(limits);
    const TileId tile{16, 53957, 24832};
    constexpr qint64 huge = 50LL * 1024 * 1024;
    // A server that sent an error page has the tile later.
    rig.server.setScript([&](const TileId &, int attempt) {
        return status == 200 || attempt == 1 ? TileServer::Answer::huge(huge, declared, status)
                                             : TileServer::Answer();
    });
    const QRgb kept = 0xFF2E7D32u;
    if (stored)
        rig.tiles.diskCache().store(
            rig.tiles.source().url(tile), TileServer::png(TileServer::blank(kept)),
            {{"Cache-Control", "no-cache"}, {"ETag", "\"v1\""}, {"Content-Type", "image/png"}},
            QDateTime::currentDateTimeUtc());
    QSignalSpy arrived(&rig.tiles, &MapTiles::tileArrived);
    int map = 0, other = 0;
    rig.tiles.request(&map, {tile});

    QVERIFY(arrived.wait(10000));
    QTRY_COMPARE(rig.server.cutOff(), 1);
    if (status != 200) {
        QCOMPARE(rig.server.count(tile), 2);
        QVERIFY(rig.tiles.memory().picture(tile));
        const QList<TileServer::Request> &seen = rig.server.requests();
        QVERIFY2(seen[1].atMs - seen[0].atMs >= 75, qPrintable(QString::number(seen[1].atMs - seen[0].atMs)));
        return;
    }
    if (stored)
        QCOMPARE(rig.tiles.memory().picture(tile)->pixel(5, 5), kept);
    else
        QVERIFY(rig.tiles.memory().isEmpty(tile));
    if (declared)
        QCOMPARE(rig.server.hugeBytesSent(), 0); // the body was held: the headers decided
    else
        QVERIFY2(rig.server.hugeBytesSent() < huge, qPrintable(QString::number(rig.server.hugeBytesSent())));
    QCOMPARE(rig.tiles.requestsInFlight(), 0);

    // Asked for again, by the same map or another, and past the first retries: not fetched again.
    rig.tiles.request(&other, {tile});
    rig.tiles.request(&map, {tile, {16, 53958, 24832}});
    QTRY_VERIFY(rig.server.count({16, 53958, 24832}) == 1);
    QTest::qWait(300); // a time under test: no request within it
    QCOMPARE(rig.server.count(tile), 1);
}

void TstMapTiles::decodesOutliveNeitherTheSourceNorTheTiles()
{
    // Pictures that take some milliseconds each to decode (noise does not compress).
    TileServer first, second;
    first.setPainter([](const TileId &tile) { return noise(640, quint32(tile.x)); });
    const QRgb secondGround = 0xFF2E7D32u;
    second.setPainter([&](const TileId &) { return TileServer::blank(secondGround); });
    QTemporaryDir dir;
    QNetworkAccessManager network;
    auto tiles = std::make_unique<MapTiles>(&network, sourceOf(first), dir.filePath(u"tiles"_s));
    const QList<TileId> tilesShown = row(MapTiles::maxRequests);
    // Once the last answer is in, the app decodes what came: the change comes meanwhile.
    int finished = 0;
    std::function<void()> meanwhile;
    connect(&network, &QNetworkAccessManager::finished, this, [&] {
        if (++finished == MapTiles::maxRequests && meanwhile)
            QMetaObject::invokeMethod(this, meanwhile, Qt::QueuedConnection);
    });
    int map = 0;

    // Another source: none of the first one's pictures is drawn for the second's tiles.
    meanwhile = [&] { tiles->setSource(sourceOf(second)); };
    tiles->request(&map, tilesShown);
    QTRY_COMPARE(second.requests().size(), MapTiles::maxRequests);
    QTRY_COMPARE(tiles->memory().count(), MapTiles::maxRequests);
    for (const TileId &tile : tilesShown)
        QCOMPARE(tiles->memory().picture(tile)->pixel(5, 5), secondGround);

    // The tiles go: what their decoders finish reaches nothing.
    finished = 0;
    bool gone = false;
    meanwhile = [&] {
        tiles.reset();
        gone = true;
    };
    tiles->setSource(sourceOf(first));
    QTRY_VERIFY(gone);
    // ~MapTiles waited for the decodes that ran: what they posted is delivered now, to nothing.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(first.requests().size(), 2 * MapTiles::maxRequests);
}

// The tile cache's folders and files are the user's alone, also those an
// earlier version made, and clear() leaves none of the files.
void TstMapTiles::cacheIsTheUsers()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"tiles"_s);
    constexpr QFileDevice::Permissions open =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QDir().mkpath(folder + u"/data8/3"_s));
    for (const QString &path : {folder, folder + u"/data8"_s, folder + u"/data8/3"_s})
        QVERIFY(QFile::setPermissions(path, open));
    TileServer server;
    const TileId held{16, 1, 1};
    server.setScript([&](const TileId &tile, int attempt) {
        if (tile == held && attempt == 1)
            return TileServer::Answer::held();
        return TileServer::Answer::with({{"Cache-Control", "max-age=3600"}});
    });
    QNetworkAccessManager network;
    MapTiles tiles(&network, sourceOf(server), folder, FetchRig::quick());
    int map = 0;
    const QList<TileId> shown = row(4) << held;
    tiles.request(&map, shown);
    QTRY_COMPARE(tiles.memory().count(), 4);
    QCOMPARE(filesUnder(folder).size(), 4);
    for (const QString &path : everythingUnder(folder))
        QVERIFY2(isOwnerOnly(path), qPrintable(path));

    // Cleared: nothing on disk, the held request cut off; what the map shows comes again.
    tiles.clear();
    QCOMPARE(filesUnder(folder), QStringList());
    QCOMPARE(tiles.memory().count(), 0);
    QTRY_COMPARE(server.cutOff(), 1);
    QTRY_COMPARE(tiles.memory().count(), 5);
    QCOMPARE(server.requests().size(), 10);
    for (const QString &path : everythingUnder(folder))
        QVERIFY2(isOwnerOnly(path), qPrintable(path));
}

// Where the folders cannot be closed to others, the console says so once.
void TstMapTiles::cacheSaysOnceWhenItsFolderStaysOpen()
{
    QTemporaryDir dir;
    // A file where the cache's folder would go: no folder there is the user's.
    QFile blocker(dir.filePath(u"file"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    static int said = 0;
    static QtMessageHandler previous = nullptr;
    said = 0;
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (type == QtWarningMsg && text.contains(u"cannot be made the user's alone"_s))
                ++said;
            else
                previous(type, context, text);
        });
    {
        const MapTileDiskCache cache(dir.filePath(u"file/tiles"_s));
    }
    qInstallMessageHandler(previous);
    QCOMPARE(said, 1);
}

STATION_TEST_MAIN(TstMapTiles)
#include "tst_map_tiles.moc"
