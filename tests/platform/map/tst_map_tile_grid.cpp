/*
 * Tests the map's tile arithmetic as pure functions, with no window or network. WebMercator turns
 * a position into a world point, from which TileGrid finds the tile, the pixel within it, its
 * ancestors and the tiles covering a box. MapTileLayer turns a camera projection and a source's
 * levels into a span of tiles and a nearest-first request order. MapTileSource fills tile
 * addresses, judges templates and reads the build settings and the STATION_MAP_TILE_URL
 * environment variable, so the last test sets and clears that variable itself.
 */
#include "platform/map/map_tile_grid.h"
#include "platform/map/map_tile_layer.h"
#include "platform/map/map_tile_source.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The tile arithmetic: positions to tiles and pixels, the level a zoom draws,
// the tiles a map asks for, and the addresses they are fetched from.
class TstMapTileGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tileAndPixel_data();
    void tileAndPixel();
    void levelForZoom_data();
    void levelForZoom();
    void ancestorsPixels();
    void covering();
    void wantedIsTheScreenAndOneTileNearestFirst();
    void wantedFollowsATurnedMap();
    void addresses();
    void buildSettingsAndTheDesktopTemplate();
};

Q_DECLARE_METATYPE(TileId)

void TstMapTileGrid::tileAndPixel_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("z");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPointF>("pixel");
    // Worked out apart from the code, with the slippy-map formulas.
    QTest::newRow("world at level 0") << 0.0 << 0.0 << 0 << 0 << 0 << QPointF(128, 128);
    // The world's centre at level 1, with two tiles across, is the shared corner of the four
    // tiles, so it falls on pixel 0, 0 of tile 1, 1.
    QTest::newRow("equator and meridian at level 1") << 0.0 << 0.0 << 1 << 1 << 1 << QPointF(0, 0);
    QTest::newRow("north-west corner") << 85.0511287798 << -180.0 << 0 << 0 << 0 << QPointF(0, 0);
    // This latitude lies below what the projection reaches, yet the expected tile stays at row 7
    // of 8, with the pixel on its bottom edge; the containment check below excuses the last row
    // for this reason.
    QTest::newRow("south-east corner kept in the grid")
        << -85.06 << 179.9999 << 3 << 7 << 7 << QPointF(255.999431, 256);
    QTest::newRow("map centre at 10")
        << 39.909187 << 116.397451 << 10 << 843 << 388 << QPointF(22.0372, 0.5214);
    QTest::newRow("map centre at 16")
        << 39.909187 << 116.397451 << 16 << 53957 << 24832 << QPointF(130.3817, 33.3692);
    QTest::newRow("station at 19") << 39.99641 << 116.47093 << 19 << 431767 << 198491
                                   << QPointF(22.0073, 85.5953);
    QTest::newRow("Shanghai at 14") << 31.2304 << 121.4737 << 14 << 13720 << 6694
                                    << QPointF(103.1828, 144.2370);
}

void TstMapTileGrid::tileAndPixel()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, z);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPointF, pixel);
    const QPointF world = WebMercator::toWorld(LatLng{latitude, longitude});
    // The extra parentheses keep the commas of the braced TileId from splitting the macro's
    // arguments.
    QCOMPARE(TileGrid::tileAt(world, z), (TileId{z, x, y}));
    const QPointF in = TileGrid::pixelIn(world, z);
    QVERIFY2(qAbs(in.x() - pixel.x()) < 1e-3 && qAbs(in.y() - pixel.y()) < 1e-3,
             qPrintable(u"%1, %2"_s.arg(in.x(), 0, 'f', 4).arg(in.y(), 0, 'f', 4)));
    // The 1e-12 margin lets points lying exactly on a tile's edge, such as the level-1 centre,
    // count as inside its world box.
    QVERIFY(TileGrid::worldBox(TileGrid::tileAt(world, z))
                .adjusted(-1e-12, -1e-12, 1e-12, 1e-12)
                .contains(world) ||
            y == TileGrid::tilesAcross(z) - 1);
}

void TstMapTileGrid::levelForZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("level"); // -1: none
    // The stand-in's range, 10 to 19.
    QTest::newRow("whole") << 16.0 << 16;
    QTest::newRow("below the half") << 15.49 << 15;
    QTest::newRow("the half goes up") << 15.5 << 16;
    // Zooms above the highest level draw the highest level scaled up rather than nothing.
    QTest::newRow("beyond the highest: the highest, scaled") << 22.7 << 19;
    // The rows show rounding to the nearest level, with the half going up: 9.5 rounds to 10, the
    // lowest level, while 9.4 rounds to 9, which is out of range and gives none.
    QTest::newRow("half a level below the lowest") << 9.5 << 10;
    QTest::newRow("further below: none") << 9.4 << -1;
    QTest::newRow("not a number") << qQNaN() << -1;
}

void TstMapTileGrid::levelForZoom()
{
    QFETCH(double, zoom);
    QFETCH(int, level);
    // value_or(-1) turns "no level" into the column's -1.
    QCOMPARE(TileGrid::levelFor(zoom, 10, 19).value_or(-1), level);
}

void TstMapTileGrid::ancestorsPixels()
{
    const TileId tile{16, 53957, 24832};
    QCOMPARE(TileGrid::ancestor(tile, 0), tile);
    // Each step up halves x and y, rounding down: 53957 / 2 gives 26978 and 24832 / 2 gives 12416.
    QCOMPARE(TileGrid::ancestor(tile, 1), (TileId{15, 26978, 12416}));
    QCOMPARE(TileGrid::ancestor(tile, 3), (TileId{13, 6744, 3104}));
    // x 53957 is 5 after 8 × 6744, y 24832 the first of its eight.
    QCOMPARE(TileGrid::pixelsOf(TileGrid::ancestor(tile, 3), tile), QRectF(5 * 32, 0, 32, 32));
    QCOMPARE(TileGrid::pixelsOf(tile, tile), QRectF(0, 0, 256, 256));
}

void TstMapTileGrid::covering()
{
    // A box ending on a tile's edge reaches no further.
    const TileGrid::Span quarter = TileGrid::covering(QRectF(0, 0, 0.5, 0.5), 1);
    // Span holds z, then the inclusive left, top, right and bottom columns and rows. At level 1
    // the box reaches x = 1.0 in tile units, which is the start of tile 1, so only tile 0 is
    // covered.
    QCOMPARE(quarter, (TileGrid::Span{1, 0, 0, 0, 0}));
    const TileGrid::Span most = TileGrid::covering(QRectF(0.2, 0.3, 0.5, 0.5), 2);
    // At level 2, with four tiles across, x runs 0.8 to 2.8, giving columns 0 to 2, and y runs 1.2
    // to 3.2, giving rows 1 to 3.
    QCOMPARE(most, (TileGrid::Span{2, 0, 1, 2, 3}));
    // contains checks the level as well as the bounds, so the same column and row at level 3 is
    // outside the span.
    QVERIFY(most.contains(TileId{2, 2, 3}) && !most.contains(TileId{2, 3, 3}) &&
            !most.contains(TileId{3, 2, 3}));
    // Beyond the world's edges: cut to the grid, or nothing.
    QCOMPARE(TileGrid::covering(QRectF(-1, -1, 1.25, 3), 2), (TileGrid::Span{2, 0, 0, 0, 3}));
    QVERIFY(TileGrid::covering(QRectF(1.1, 0.2, 0.5, 0.5), 2).isEmpty());
}

void TstMapTileGrid::wantedIsTheScreenAndOneTileNearestFirst()
{
    MapTileSource source;
    source.urlTemplate = u"http://tiles.example.invalid/{z}/{x}/{y}.png"_s;
    source.minZoom = 10;
    source.maxZoom = 19;
    source.datum = MapDatum::Gcj02;
    // The view's centre on the middle of a tile; a 512-point square shows it and half of each neighbour.
    const TileId middle{16, 53957, 24832};
    const LatLng centre = WebMercator::fromWorld(TileGrid::worldBox(middle).center());
    const MapProjection projection(CameraPosition{centre, 16, 0, 0}, QSizeF(512, 512), MapDatum::Gcj02);
    const TileGrid::Span span = MapTileLayer::wantedSpan(projection, source);
    // The screen reaches one tile out in each direction, and the span adds one more beyond it,
    // giving middle ± 2: a 5 × 5 square of 25 tiles.
    QCOMPARE(span, (TileGrid::Span{16, middle.x - 2, middle.y - 2, middle.x + 2, middle.y + 2}));
    const QList<TileId> tiles = MapTileLayer::wanted(projection, span);
    QCOMPARE(tiles.size(), 25);
    QCOMPARE(tiles.first(), middle);
    const auto ring = [&middle](const TileId &tile) {
        return std::max(qAbs(tile.x - middle.x), qAbs(tile.y - middle.y));
    };
    for (qsizetype i = 1; i < tiles.size(); ++i)
        QVERIFY2(ring(tiles[i - 1]) <= ring(tiles[i]), qPrintable(QString::number(i)));
    // Ring 0 is the middle alone and ring 1 holds 8 tiles, so indices 1 to 8 form ring 1 and ring
    // 2 starts at index 9.
    QCOMPARE(ring(tiles[8]), 1);
    QCOMPARE(ring(tiles[9]), 2);

    // A fractional zoom draws the nearest level; far below the source's lowest, nothing is asked for.
    const MapProjection between(CameraPosition{centre, 16.6, 0, 0}, QSizeF(512, 512), MapDatum::Gcj02);
    // 16.6 rounds to the nearest level, 17.
    QCOMPARE(MapTileLayer::wantedSpan(between, source).z, 17);
    const MapProjection far(CameraPosition{centre, 8, 0, 0}, QSizeF(512, 512), MapDatum::Gcj02);
    QVERIFY(MapTileLayer::wantedSpan(far, source).isEmpty());
    // A default-built source has no template, so it yields an empty span at any zoom.
    QVERIFY(MapTileLayer::wantedSpan(projection, MapTileSource()).isEmpty());
}

void TstMapTileGrid::wantedFollowsATurnedMap()
{
    MapTileSource source;
    source.urlTemplate = u"http://tiles.example.invalid/{z}/{x}/{y}.png"_s;
    source.minZoom = 10;
    source.maxZoom = 19;
    const TileId middle{16, 53957, 24832};
    // Unlike the previous test, the tile's middle is converted from WGS-84 before it becomes the
    // camera's target, so the view centres on that tile.
    const LatLng centre = Gcj02::fromWgs84(WebMercator::fromWorld(TileGrid::worldBox(middle).center()));
    // A tall view turned a quarter lies across: its tiles run wide.
    const MapProjection turned(CameraPosition{centre, 16, 90, 0}, QSizeF(200, 1000), MapDatum::Wgs84);
    const TileGrid::Span span = MapTileLayer::wantedSpan(turned, source);
    // Turned 90 degrees, the 200 × 1000 view covers about 1000 points across and 200 down, so the
    // span holds 7 columns and 3 rows.
    QCOMPARE(span.right - span.left, 6);
    QCOMPARE(span.bottom - span.top, 2);
    QCOMPARE(MapTileLayer::wanted(turned, span).first(), middle);
}

void TstMapTileGrid::addresses()
{
    MapTileSource source;
    source.urlTemplate = u"https://{s}.tiles.example.invalid/base/{z}/{x}/{y}@2x.png?k=1"_s;
    source.subdomains = {u"a"_s, u"b"_s, u"c"_s};
    QCOMPARE(source.url(TileId{16, 53957, 24832}),
             QUrl(u"https://a.tiles.example.invalid/base/16/53957/24832@2x.png?k=1"_s));
    // One tile, one address: the same subdomain every time, neighbours spread over the others.
    QCOMPARE(source.url(TileId{16, 53958, 24832}).host(), u"b.tiles.example.invalid"_s);
    QCOMPARE(source.url(TileId{16, 53958, 24832}), source.url(TileId{16, 53958, 24832}));
    // Plain http to a loopback host is accepted, while a file address or a template without {y} is
    // refused.
    QVERIFY(MapTileSource::isUsableTemplate(u"http://127.0.0.1:3000/tiles/{z}/{x}/{y}.png"_s));
    QVERIFY(!MapTileSource::isUsableTemplate(u"file:///tmp/{z}/{x}/{y}.png"_s));
    QVERIFY(!MapTileSource::isUsableTemplate(u"http://127.0.0.1:3000/tiles/{z}/{x}.png"_s));
}

void TstMapTileGrid::buildSettingsAndTheDesktopTemplate()
{
    // The variable is cleared first so that the environment the tests run in cannot change the
    // defaults checked here.
    qunsetenv("STATION_MAP_TILE_URL");
    const MapTileSource development = MapTileSource::fromBuildSettings(true);
    QCOMPARE(development.urlTemplate, u"http://127.0.0.1:3000/tiles/{z}/{x}/{y}.png"_s);
    QCOMPARE(development.minZoom, 10);
    QCOMPARE(development.maxZoom, 19);
    QCOMPARE(development.datum, MapDatum::Wgs84);
    QCOMPARE(development.attribution, u"演示底图 · 虚构街区"_s);
    // A production build without a configured template yields an empty source.
    QVERIFY(MapTileSource::fromBuildSettings(false).isEmpty());

    // The environment's template serves a development build only, with its kind's levels; a
    // production build keeps its own (none here).
    qputenv("STATION_MAP_TILE_URL", "https://tiles.example.invalid/{z}/{x}/{y}.png");
    const MapTileSource chosen = MapTileSource::fromBuildSettings(true);
    QCOMPARE(chosen.urlTemplate, u"https://tiles.example.invalid/{z}/{x}/{y}.png"_s);
    QCOMPARE(chosen.minZoom, 10);
    QVERIFY(MapTileSource::fromBuildSettings(false).isEmpty());
    // A template that is no web address of tiles gives plain ground, not a fetch of something else.
    qputenv("STATION_MAP_TILE_URL", "file:///etc/{z}/{x}/{y}");
    QVERIFY(MapTileSource::fromBuildSettings(true).isEmpty());
    qputenv("STATION_MAP_TILE_URL", "https://{s}.tiles.example.invalid/{z}/{x}/{y}.png");
    // A template that needs subdomains is refused from the environment as well, giving an empty
    // source.
    QVERIFY(MapTileSource::fromBuildSettings(true).isEmpty());
    // The variable is cleared again so that nothing run afterwards sees the template.
    qunsetenv("STATION_MAP_TILE_URL");
}

STATION_TEST_MAIN(TstMapTileGrid)
#include "tst_map_tile_grid.moc"
