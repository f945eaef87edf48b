/*
 * Checks TilePainter's rendering of scenes built from small JSON fixtures. sceneJson and painterOf
 * build a painter. levelPixel turns a GCJ-02 position into WGS-84 level pixels, and tileAt and at
 * pick the 256-pixel tile and the pixel inside it. Each test compares sampled colours with
 * TileStyle within a tolerance. The tests cover where a station and a road are drawn,
 * byte-identical PNGs with only fixed chunks, which tiles a scene covers by zoom and area, and the
 * messages Scene::fromJson gives for broken input.
 */
#include "platform/map/map_datum.h"
#include "platform/map/map_projection.h"
#include "support/test_base.h"
#include "tile_painter/tile_painter.h"
#include "tile_painter/tile_style.h"

#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstTilePainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stationOnItsPixel_data();
    void stationOnItsPixel();
    void streetWhereItRuns();
    void samePngEveryTime();
    void covers_data();
    void covers();
    void refusesBrokenScenes_data();
    void refusesBrokenScenes();
};

namespace {

// The station the fixtures are drawn round, in the app's datum.
constexpr LatLng station{39.99641, 116.47093};

// A scene of one area round the station, built up only in a corner far from
// it: `features` go in as they stand.
QByteArray sceneJson(const QByteArray &features)
{
    // Levels run from 10 to 19, which covers_data tests at both ends. With no features, the
    // closing brace follows directly, with no stray comma.
    return R"({"area": {"south": 39.98, "west": 116.45, "north": 40.01, "east": 116.49},
               "builtUp": {"south": 39.98, "west": 116.45, "north": 39.981, "east": 116.451},
               "minZoom": 10, "maxZoom": 19)"_ba +
           (features.isEmpty() ? ""_ba : ", "_ba + features) + "}"_ba;
}

TilePainter painterOf(const QByteArray &features)
{
    QString error;
    std::optional<Scene> scene = Scene::fromJson(sceneJson(features), &error);
    // A fixture that does not parse aborts the whole run instead of failing one row.
    if (!scene)
        qFatal("fixture scene: %s", qPrintable(error));
    return TilePainter(std::move(*scene));
}

QByteArray placeJson(const LatLng &at)
{
    // Nine decimals are far finer than a pixel at zoom 19, so a position computed from a pixel
    // keeps that pixel.
    return u"\"places\": [{\"kind\": \"station\", \"name\": \"望京站\", \"at\": [%1, %2]}]"_s
        .arg(at.latitude, 0, 'f', 9)
        .arg(at.longitude, 0, 'f', 9)
        .toUtf8();
}

// Where a GCJ-02 position lies on WGS-84 tiles at a zoom, in the level's pixels.
QPointF levelPixel(const LatLng &gcj02, int zoom)
{
    return WebMercator::toWorld(Gcj02::toWgs84(gcj02)) * WebMercator::worldSize(zoom);
}

TileId tileAt(const QPointF &pixel, int zoom)
{
    // Example: pixel x 1000.4 lies in tile x 3 (1000.4 / 256 = 3.9).
    return {zoom, int(std::floor(pixel.x() / 256)), int(std::floor(pixel.y() / 256))};
}

QRgb at(const QImage &image, const QPointF &pixel, const TileId &tile)
{
    // Tile-local pixel: x 1000.4 in tile 3 gives column 1000 − 768 = 232.
    return image.pixel(int(std::floor(pixel.x())) - tile.x * 256, int(std::floor(pixel.y())) - tile.y * 256);
}

bool near(QRgb a, QRgb b, int tolerance = 8)
{
    // Only RGB is compared; alpha is ignored. The default tolerance absorbs antialiasing at symbol
    // edges.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

void TstTilePainter::stationOnItsPixel_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>(
        "fromTileEdge"); // pixels left of the next tile's edge; < 0 leaves it where it is
    QTest::newRow("13") << 13 << -1.0;
    QTest::newRow("16") << 16 << -1.0;
    QTest::newRow("19") << 19 << -1.0;
    // The station lands 0.75 pixels left of its tile's right edge, so its symbol spills into the
    // next tile.
    QTest::newRow("19, across a tile edge") << 19 << 0.75;
}

// The station's symbol lands on the pixel its shifted position gives, in
// every tile it reaches; where the unshifted position would land is ground.
void TstTilePainter::stationOnItsPixel()
{
    QFETCH(int, zoom);
    QFETCH(double, fromTileEdge);
    LatLng position = station;
    QPointF pixel = levelPixel(position, zoom);
    if (fromTileEdge >= 0) {
        // Example: x 1000.4 gives (3 + 1) × 256 − 0.75 = 1023.25. The position is then rebuilt
        // from that pixel through the inverse projections, so the fixture's station lies exactly
        // there.
        pixel.setX((std::floor(pixel.x() / 256) + 1) * 256 - fromTileEdge);
        position = Gcj02::fromWgs84(WebMercator::fromWorld(pixel / WebMercator::worldSize(zoom)));
    }
    const TilePainter painter = painterOf(placeJson(position));
    const TileId tile = tileAt(pixel, zoom);
    const QImage image = painter.paint(tile);
    QCOMPARE(image.size(), QSize(256, 256));
    QVERIFY(near(at(image, pixel, tile), TileStyle::station));
    const double radius = TileStyle::stationRadius(zoom);
    // A point radius + 4 pixels above the centre lies outside the symbol and must be ground.
    QVERIFY(near(at(image, pixel - QPointF(0, radius + 4), tile), TileStyle::ground));

    if (fromTileEdge >= 0) {
        const TileId next{zoom, tile.x + 1, tile.y};
        QVERIFY(
            near(at(painter.paint(next), pixel + QPointF(fromTileEdge + 0.5, 0), next), TileStyle::station));
    }
    // Projecting the GCJ-02 position without Gcj02::toWgs84; when that lands in the same tile it
    // must be ground, which shows the painter applied the shift.
    const QPointF unshifted = WebMercator::toWorld(position) * WebMercator::worldSize(zoom);
    if (tileAt(unshifted, zoom).x == tile.x && tileAt(unshifted, zoom).y == tile.y)
        QVERIFY(near(at(image, unshifted, tile), TileStyle::ground));
}

// A main road through the station's latitude: white across its width, ground
// beyond its casing.
void TstTilePainter::streetWhereItRuns()
{
    // The road runs east–west at the station's latitude, from 116.46 to 116.48, so it crosses the
    // station's pixel.
    const QByteArray road =
        u"\"roads\": [{\"kind\": \"main\", \"name\": \"\", \"points\": [[%1, 116.46], [%1, 116.48]]}]"_s
            .arg(station.latitude, 0, 'f', 6)
            .toUtf8();
    const TilePainter painter = painterOf(road);
    const int zoom = 17;
    const QPointF middle = levelPixel(station, zoom);
    const TileId tile = tileAt(middle, zoom);
    const QImage image = painter.paint(tile);
    const double half = TileStyle::roadWidth(Scene::RoadKind::Main, zoom) / 2;
    const double casing = TileStyle::casingWidth(Scene::RoadKind::Main, zoom);
    // Offsets run in y, across the horizontal road.
    const auto beside = [&](double dy) { return at(image, middle + QPointF(0, dy), tile); };
    // The tolerance here is 2, tighter than the default 8, because the road's inside is a flat
    // fill.
    QVERIFY(near(beside(0), TileStyle::street, 2));
    QVERIFY(near(beside(half - 2), TileStyle::street, 2));
    QVERIFY(near(beside(-half + 2), TileStyle::street, 2));
    // Three pixels past the casing must already be ground.
    QVERIFY(near(beside(half + casing + 3), TileStyle::ground, 2));
    QVERIFY(near(beside(-half - casing - 3), TileStyle::ground, 2));
}

// Two painters of one scene give the same bytes, and the PNG holds nothing
// that could vary (a time, a text).
void TstTilePainter::samePngEveryTime()
{
    const QByteArray features = placeJson(station) + R"(, "roads": [
        {"kind": "main", "name": "望川大街", "points": [[39.99641, 116.45], [39.99641, 116.49]]},
        {"kind": "side", "name": "松涛路", "points": [[39.99, 116.4738], [40.01, 116.4738]]}],
        "greens": [{"kind": "park", "name": "溪畔公园", "points": [[39.9953, 116.4611], [39.9953, 116.468], [39.9903, 116.468]]}],
        "rivers": [{"name": "清溪河", "widthMetres": 45, "points": [[39.9940, 116.4615], [39.9866, 116.4706]]}])"_ba;
    const TileId tile = tileAt(levelPixel(station, 17), 17);
    const QByteArray first = painterOf(features).png(tile);
    // The tile contains the station, so it is covered and the PNG is not empty.
    QVERIFY(!first.isEmpty());
    // A second painter built from the same features must give the same bytes.
    QCOMPARE(painterOf(features).png(tile), first);

    QStringList chunks;
    // A PNG is an 8-byte signature, then chunks of a 4-byte big-endian length, a 4-byte type, the
    // data and a 4-byte CRC, hence 12 + size per chunk.
    for (qsizetype offset = 8; offset + 8 <= first.size();) {
        const quint32 size = qFromBigEndian<quint32>(first.constData() + offset);
        chunks << QString::fromLatin1(first.mid(offset + 4, 4));
        offset += 12 + size;
    }
    // Several IDAT chunks count once; the order still has to match, and no other chunk type, such
    // as a text or time chunk, may appear.
    chunks.removeDuplicates();
    QCOMPARE(chunks, (QStringList{u"IHDR"_s, u"pHYs"_s, u"IDAT"_s, u"IEND"_s}));
}

void TstTilePainter::covers_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("covered");
    QTest::newRow("the station's tile") << 16 << 0 << 0 << true;
    QTest::newRow("its neighbour") << 16 << 1 << -1 << true;
    QTest::newRow("lowest level") << 10 << 0 << 0 << true;
    QTest::newRow("highest level") << 19 << 0 << 0 << true;
    QTest::newRow("below the levels") << 9 << 0 << 0 << false;
    QTest::newRow("above the levels") << 20 << 0 << 0 << false;
    // Twenty tiles east at zoom 16 lies outside the scene's area.
    QTest::newRow("beyond the area") << 16 << 20 << 0 << false;
    // Zoom 10 has 2^10 = 1024 tiles per row, so adding 1024 leaves the world.
    QTest::newRow("off the world") << 10 << 1024 << 0 << false;
}

void TstTilePainter::covers()
{
    QFETCH(int, zoom);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, covered);
    const TilePainter painter = painterOf({});
    // Zoom 20 is outside the scene's levels, so the tile is found at 19 and scaled: at 20 each
    // index doubles (x << 1).
    TileId tile = tileAt(levelPixel(station, std::min(zoom, 19)), std::min(zoom, 19));
    if (zoom > 19)
        tile = {zoom, tile.x << (zoom - 19), tile.y << (zoom - 19)};
    // For rows at zoom 19 or below this changes nothing.
    tile.z = zoom;
    tile.x += dx;
    tile.y += dy;
    QCOMPARE(painter.covers(tile), covered);
    // png() must be empty exactly when covers() says no.
    QCOMPARE(painter.png(tile).isEmpty(), !covered);
}

void TstTilePainter::refusesBrokenScenes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << "{"_ba << u"not a JSON object"_s;
    QTest::newRow("no area")
        << R"({"builtUp": {"south": 1, "west": 1, "north": 2, "east": 2}, "minZoom": 1, "maxZoom": 2})"_ba
        << u"area"_s;
    QTest::newRow("levels the wrong way")
        << sceneJson({}).replace("\"minZoom\": 10", "\"minZoom\": 20") << u"minZoom"_s;
    QTest::newRow("a road of no kind")
        << sceneJson(R"("roads": [{"name": "甲", "points": [[40, 116], [40, 117]]}])") << u"road 甲: kind"_s;
    QTest::newRow("a road of one point")
        << sceneJson(R"("roads": [{"name": "甲", "kind": "side", "points": [[40, 116]]}])")
        << u"needs 2 points"_s;
    QTest::newRow("a place off the map")
        << sceneJson(R"("places": [{"name": "乙", "kind": "station", "at": [91, 116]}])")
        << u"place 乙: outside the map"_s;
    QTest::newRow("a river without width")
        << sceneJson(R"("rivers": [{"name": "丙", "points": [[40, 116], [40, 117]]}])")
        << u"river 丙: needs widthMetres"_s;
}

void TstTilePainter::refusesBrokenScenes()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString message;
    // The optional comes back empty, and `message` holds the reason.
    QVERIFY(!Scene::fromJson(json, &message));
    // Only a substring must match; QVERIFY2 prints the whole message on failure.
    QVERIFY2(message.contains(error), qPrintable(message));
}

STATION_TEST_MAIN(TstTilePainter)
#include "tst_tile_painter.moc"
