#include "platform/device/safe_area.h"
#include "platform/map/map_test_window.h"
#include "platform/map/map_tile_layer.h"
#include "platform/map/map_tiles.h"
#include "support/test_base.h"
#include "support/tile_server.h"

#include <QNetworkAccessManager>
#include <QPainter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace MapTest;

Q_DECLARE_METATYPE(MapDatum)

// The base layer on screen, under whichever scene graph the run uses: tiles
// drawn by a server in the test with a black dot where a position lies (in
// the tiles' datum), and a marker with a hole in its middle placed at that
// position. The dot shows in the hole at rest, after a pan, after a pinch to
// another level (and before that level's tiles have come), beyond the
// source's levels and on a turned map. CTest runs it under each scene graph.
class TstMapTileView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void markerSitsOnItsTilePixel_data();
    void markerSitsOnItsTilePixel();
    void reportsAreInTheAppsDatum();
    void largestTilesAreAskedForOnce();
    void plainGroundWithoutTiles();
    void creditInTheSafeCorner();
    void ornamentsRideAboveTheBottomInset_data();
    void ornamentsRideAboveTheBottomInset();
    void ornamentsReadOverARoute();

private:
    QPointingDevice *m_touch = nullptr;
};

namespace {

constexpr LatLng spot{39.99641, 116.47093};
constexpr QRgb tileGround = 0xFFFFFFFFu;

// Half the side of the marker's empty middle.
constexpr int holeReach = 15;

// A square in the marker's colour with an empty 31-pixel middle, 41 pixels wide.
QByteArray ringIcon()
{
    QImage image(41, 41, QImage::Format_ARGB32);
    image.fill(QColor(iconColour));
    for (int y = 5; y < 36; ++y) {
        for (int x = 5; x < 36; ++x)
            image.setPixel(x, y, 0);
    }
    return png(image);
}

// A white tile with a 5-pixel black dot where `spot` lies in `datum`.
QImage tileWithSpot(const TileId &tile, MapDatum datum)
{
    QImage picture = TileServer::blank(tileGround);
    const QPointF world = WebMercator::toWorld(Gcj02::toDatum(spot, datum));
    const double across = TileGrid::tilesAcross(tile.z);
    const QPointF at((world.x() * across - tile.x) * 256, (world.y() * across - tile.y) * 256);
    QPainter painter(&picture);
    painter.fillRect(QRectF(at - QPointF(2.5, 2.5), QSizeF(5, 5)), Qt::black);
    return picture;
}

struct Dot
{
    QPointF centre;
    int pixels = 0;
};

// The dark pixels about `at`, inside the marker's hole.
Dot dotNear(const QImage &frame, QPointF at)
{
    Dot dot;
    QPointF sum;
    const QPoint middle = at.toPoint();
    for (int y = middle.y() - holeReach + 1; y <= middle.y() + holeReach - 1; ++y) {
        for (int x = middle.x() - holeReach + 1; x <= middle.x() + holeReach - 1; ++x) {
            if (frame.valid(x, y) && qGray(frame.pixel(x, y)) < 100) {
                sum += QPointF(x + 0.5, y + 0.5);
                ++dot.pixels;
            }
        }
    }
    if (dot.pixels > 0)
        dot.centre = sum / dot.pixels;
    return dot;
}

struct TileMapRig
{
    explicit TileMapRig(MapDatum datum)
    {
        server.setPainter([datum](const TileId &tile) { return tileWithSpot(tile, datum); });
        MapTileSource source;
        source.urlTemplate = server.urlTemplate();
        source.minZoom = 10;
        source.maxZoom = 19;
        source.datum = datum;
        source.attribution = u"演示底图"_s;
        tiles = std::make_unique<MapTiles>(&network, source, dir.filePath(u"tiles"_s));
        w.map->setMaxZoom(22);
        w.map->setTiles(tiles.get());
    }

    void placeMarker()
    {
        MapMarker marker;
        marker.id = u"m"_s;
        marker.position = spot;
        marker.iconPng = ringIcon();
        marker.anchorX = 0.5;
        marker.anchorY = 0.5;
        w.controller()->setMarkers({marker});
    }

    // Where the marker's middle is now.
    [[nodiscard]] QPointF marker() const { return w.controller()->toScreen(spot); }
    // How much the tiles drawn are scaled.
    [[nodiscard]] double scale() const
    {
        const double zoom = w.map->camera().zoom;
        return std::exp2(zoom - TileGrid::levelFor(zoom, 10, 19).value_or(zoom));
    }
    // Once the tiles about the marker at the level drawn have come, the dot there.
    bool waitForDot(Dot *found)
    {
        const MapProjection projection = w.controller()->projection();
        const QList<TileId> shown =
            MapTileLayer::wanted(projection, MapTileLayer::wantedSpan(projection, tiles->source()));
        return QTest::qWaitFor([&] {
            const bool all = std::all_of(shown.cbegin(), shown.cend(), [this](const TileId &tile) {
                return tiles->memory().contains(tile);
            });
            *found = dotNear(w.grab(), marker());
            return all && found->pixels >= 6;
        });
    }

    TileServer server;
    QTemporaryDir dir;
    QNetworkAccessManager network;
    std::unique_ptr<MapTiles> tiles;
    MapWindow w;
};

// Where the ornaments' grey is drawn in the left (the scale bar) or the right half (the credit).
QRect greyIn(const QImage &frame, bool right)
{
    QRect bounds;
    const int half = frame.width() / 2;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = right ? half : 0; x < (right ? frame.width() : half); ++x) {
            if (sameColour(frame.pixel(x, y), 0xFF555555u, 40))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QString pointText(QPointF p)
{
    return u"%1, %2"_s.arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2);
}

} // namespace

void TstMapTileView::initTestCase()
{
    m_touch = QTest::createTouchDevice();
    MapWindow w;
    QVERIFY(w.waitReady());
    QVERIFY(w.drawnByTheSceneGraphAsked());
}

void TstMapTileView::markerSitsOnItsTilePixel_data()
{
    QTest::addColumn<MapDatum>("datum");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("bearing");
    QTest::newRow("WGS-84 tiles, a whole level") << MapDatum::Wgs84 << 16.0 << 0.0;
    QTest::newRow("WGS-84 tiles, between levels") << MapDatum::Wgs84 << 15.3 << 0.0;
    QTest::newRow("GCJ-02 tiles") << MapDatum::Gcj02 << 15.3 << 0.0;
    QTest::newRow("beyond the highest level") << MapDatum::Wgs84 << 19.7 << 0.0;
    QTest::newRow("turned") << MapDatum::Wgs84 << 15.3 << 30.0;
}

void TstMapTileView::markerSitsOnItsTilePixel()
{
    QFETCH(MapDatum, datum);
    QFETCH(double, zoom);
    QFETCH(double, bearing);
    TileMapRig rig(datum);
    MapWindow &w = rig.w;
    QVERIFY(w.waitReady());
    w.controller()->moveCamera(CameraPosition{spot, zoom, bearing, 0}, false);
    rig.placeMarker();

    const auto check = [&](const char *when) {
        Dot dot;
        const bool found = rig.waitForDot(&dot);
        const QPointF at = rig.marker();
        QVERIFY2(found, qPrintable(u"%1: no dot at %2"_s.arg(QLatin1String(when), pointText(at))));
        // The dot lies on whole pixels of its tile (half a tile pixel off, scaled), the tiles' edges on
        // whole pixels of the screen, and a scaled dot is blurred: within a pixel and a quarter at 1:1.
        const double reach = 0.75 + 0.5 * rig.scale();
        QVERIFY2(qAbs(dot.centre.x() - at.x()) <= reach && qAbs(dot.centre.y() - at.y()) <= reach,
                 qPrintable(u"%1: dot at %2, marker at %3"_s.arg(QLatin1String(when), pointText(dot.centre),
                                                                 pointText(at))));
        // The tile's ground, not the marker, rings the dot (2.5 pixels from its middle on the tile).
        const QImage frame = w.grab();
        const QPoint inside = (at + QPointF(2.5 * rig.scale() + 3, 0)).toPoint();
        QVERIFY2(qGray(frame.pixel(inside)) > 200, qPrintable(hex(frame.pixel(inside))));
    };
    check("at rest");

    // A drag: the layer moves with the finger, the tiles it uncovers come in.
    const auto drag = [&w](QPoint by) {
        const QPoint from = w.centre().toPoint();
        QTest::mousePress(&w.window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(&w.window, from + by * step / 8);
        QTest::mouseRelease(&w.window, Qt::LeftButton, {}, from + by);
    };
    drag(QPoint(-140, 170));
    QVERIFY(!w.controller()->isAnimating());
    check("after a pan");

    // A pinch to the next level up and beyond, whose tiles come late: its
    // pictures are drawn from the level loaded meanwhile.
    int late = MapTiles::maxRequests;
    rig.server.setScript(
        [&late](const TileId &, int) { return TileServer::Answer::after(late-- > 0 ? 300 : 0); });
    const double before = w.map->camera().zoom;
    const QPointF c = rig.marker();
    twoFingers(&w.window, m_touch, [&](double t) {
        const double half = (80 + (211 - 80) * t) / 2;
        return pair(c - QPointF(half, 0), c + QPointF(half, 0));
    });
    const double after = w.map->camera().zoom;
    QVERIFY2(std::round(after) > std::round(before) || after > 19.5, qPrintable(QString::number(after)));
    QVERIFY(w.map->boundingRect().adjusted(10, 10, -10, -10).contains(rig.marker()));
    const Dot meanwhile = dotNear(w.grab(), rig.marker());
    QVERIFY2(meanwhile.pixels >= 16, "the new level's tiles had not come, and nothing stood in for them");
    check("after a pinch");

    // The layer laid out for the pinch alone is laid out whole once it rests.
    drag(QPoint(90, -110));
    check("after a pan after the pinch");
}

// What the map says of a screen point is in the app's datum, whatever the tiles'.
void TstMapTileView::reportsAreInTheAppsDatum()
{
    TileMapRig rig(MapDatum::Wgs84);
    MapWindow &w = rig.w;
    QVERIFY(w.waitReady());
    w.controller()->moveCamera(CameraPosition{spot, 16, 0, 0}, false);
    QCOMPARE(w.controller()->datum(), MapDatum::Wgs84);
    QCOMPARE(w.map->camera().target, spot);
    const QPointF at = w.controller()->toScreen(spot);
    QVERIFY(qAbs(at.x() - w.centre().x()) < 1e-6 && qAbs(at.y() - w.centre().y()) < 1e-6);
    const LatLng read = w.controller()->fromScreen(at);
    QVERIFY(qAbs(read.latitude - spot.latitude) < 1e-9 && qAbs(read.longitude - spot.longitude) < 1e-9);
    // Dragged by half a tile, the target moves by what half a tile spans there in WGS-84.
    const QPoint from(100, 300);
    QTest::mousePress(&w.window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&w.window, from + QPoint(32 * step, 0));
    QTest::mouseRelease(&w.window, Qt::LeftButton, {}, from + QPoint(128, 0));
    const LatLng target = w.map->camera().target;
    const LatLng expected = Gcj02::fromWgs84(WebMercator::fromWorld(
        WebMercator::toWorld(Gcj02::toWgs84(spot)) - QPointF(0.5 / TileGrid::tilesAcross(16), 0)));
    QVERIFY2(qAbs(target.longitude - expected.longitude) < 1e-7 &&
                 qAbs(target.latitude - expected.latitude) < 1e-7,
             qPrintable(QString::number(target.longitude - expected.longitude, 'g', 6)));

    // Without tiles, the map is drawn in the app's datum.
    w.map->setTiles(nullptr);
    QCOMPARE(w.controller()->datum(), MapDatum::Gcj02);
}

// 1024-pixel tiles, 4 MB each decoded: the map's tiles are more than
// memory's bound, yet each is asked for once while it shows, at rest and
// panned, and memory holds no more than its bound or, past it, the tiles shown.
void TstMapTileView::largestTilesAreAskedForOnce()
{
    TileMapRig rig(MapDatum::Wgs84);
    MapWindow &w = rig.w;
    const QByteArray large = TileServer::png(TileServer::blank(tileGround).scaled(1024, 1024));
    rig.server.setScript([&](const TileId &, int) { return TileServer::Answer::typed(large, "image/png"); });
    const MapTileMemory &memory = rig.tiles->memory();
    qint64 beyond = 0;
    connect(rig.tiles.get(), &MapTiles::tileArrived, this, [&] {
        beyond = std::max(beyond, memory.bytes() - std::max(memory.shownBytes(), memory.maxBytes()));
    });
    const auto shown = [&] {
        const MapProjection projection = w.controller()->projection();
        return MapTileLayer::wanted(projection, MapTileLayer::wantedSpan(projection, rig.tiles->source()));
    };
    // Every tile shown is there, and has been drawn.
    const auto allDrawn = [&] {
        const QList<TileId> tiles = shown();
        (void)w.grab();
        return std::all_of(tiles.cbegin(), tiles.cend(),
                           [&](const TileId &tile) { return memory.picture(tile) != nullptr; });
    };
    const auto askedOnce = [&] {
        QHash<TileId, int> asked;
        for (const TileServer::Request &request : rig.server.requests())
            ++asked[request.tile];
        for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
            if (it.value() != 1)
                return u"%1/%2/%3 asked for %4 times"_s.arg(it.key().z)
                    .arg(it.key().x)
                    .arg(it.key().y)
                    .arg(it.value());
        }
        return QString();
    };
    QVERIFY(w.waitReady());
    w.controller()->moveCamera(CameraPosition{spot, 16, 0, 0}, false);
    QTRY_VERIFY_WITH_TIMEOUT(allDrawn(), 20000);
    const qint64 screen = qint64(shown().size()) * 1024 * 1024 * 4;
    QVERIFY2(screen > memory.maxBytes(), qPrintable(QString::number(screen)));
    for (int frame = 0; frame < 10; ++frame) {
        QTest::qWait(30); // a time under test: nothing asked for again within it
        (void)w.grab();
    }
    QVERIFY2(askedOnce().isEmpty(), qPrintable(askedOnce()));

    // Dragged most of a screen's width: the tiles it uncovers come once each.
    const qsizetype before = rig.server.requests().size();
    const QPoint from = w.centre().toPoint() + QPoint(150, 0);
    QTest::mousePress(&w.window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(&w.window, from - QPoint(30 * step, 0));
        (void)w.grab();
    }
    QTest::mouseRelease(&w.window, Qt::LeftButton, {}, from - QPoint(300, 0));
    QTRY_VERIFY_WITH_TIMEOUT(allDrawn(), 20000);
    QVERIFY(rig.server.requests().size() > before);
    for (int frame = 0; frame < 10; ++frame) {
        QTest::qWait(30); // a time under test: nothing asked for again within it
        (void)w.grab();
    }
    QVERIFY2(askedOnce().isEmpty(), qPrintable(askedOnce()));
    QVERIFY2(beyond <= 0, qPrintable(QString::number(beyond)));
}

void TstMapTileView::plainGroundWithoutTiles()
{
    TileMapRig rig(MapDatum::Wgs84);
    MapWindow &w = rig.w;
    QVERIFY(w.waitReady());
    // The first view's tiles fetched whole: a fetch cut off now could still reach the server below.
    QTRY_VERIFY(!rig.server.requests().isEmpty());
    QTRY_COMPARE(rig.tiles->requestsInFlight(), 0);
    // Far below the source's levels: nothing is asked for, the ground shows.
    w.controller()->moveCamera(CameraPosition{spot, 8, 0, 0}, false);
    QImage frame = w.grab();
    QTRY_COMPARE(rig.tiles->requestsInFlight(), 0);
    const qsizetype asked = rig.server.requests().size();
    QTest::qWait(100); // a time under test: no request within it
    QCOMPARE(rig.server.requests().size(), asked);
    QCOMPARE(frame.pixel(w.centre().toPoint()), MapView::defaultBackground);
    // A hidden map asks for nothing, and an empty source is plain ground.
    w.map->setVisible(false);
    w.controller()->moveCamera(CameraPosition{spot, 16, 0, 0}, false);
    QTest::qWait(100); // a time under test: no request within it
    QCOMPARE(rig.server.requests().size(), asked);
    w.map->setVisible(true);
    QTRY_VERIFY(rig.server.requests().size() > asked);
    rig.tiles->setSource(MapTileSource());
    frame = w.grab();
    QCOMPARE(frame.pixel(w.centre().toPoint()), MapView::defaultBackground);
}

void TstMapTileView::creditInTheSafeCorner()
{
    TileMapRig rig(MapDatum::Wgs84);
    MapWindow &w = rig.w;
    QVERIFY(w.waitReady());
    w.controller()->moveCamera(CameraPosition{spot, 8, 0, 0}, false);
    // The credit's grey, in a corner.
    const auto credit = [](const QImage &frame) {
        QRect bounds;
        for (int y = frame.height() / 2; y < frame.height(); ++y) {
            for (int x = frame.width() / 2; x < frame.width(); ++x) {
                if (sameColour(frame.pixel(x, y), 0xFF555555u, 40))
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    };
    const QRect plain = credit(w.grab());
    QVERIFY(!plain.isEmpty());
    QVERIFY(plain.right() > 390 - 20 && plain.bottom() > 600 - 20);
    SafeArea::instance()->setInsets(QMarginsF(0, 0, 47, 34));
    const QRect clear = credit(w.grab());
    SafeArea::instance()->setInsets({});
    QVERIFY2(clear.right() <= 390 - 47 && clear.bottom() <= 600 - 34,
             qPrintable(u"%1,%2"_s.arg(clear.right()).arg(clear.bottom())));
    QCOMPARE(clear.size(), plain.size());
}

void TstMapTileView::ornamentsRideAboveTheBottomInset_data()
{
    QTest::addColumn<double>("inset");
    QTest::addColumn<double>("topInset");
    QTest::addColumn<double>("homeIndicator");
    // How far both go up; -1: as far as the top inset lets them.
    QTest::addColumn<int>("lift");
    QTest::newRow("a sheet over the lower third") << 200.0 << 0.0 << 0.0 << 200;
    QTest::newRow("the home indicator reaches higher") << 20.0 << 0.0 << 34.0 << 34;
    QTest::newRow("a sheet above the home indicator") << 60.0 << 0.0 << 34.0 << 60;
    QTest::newRow("a strip over the top, room below it") << 200.0 << 44.0 << 0.0 << 200;
    QTest::newRow("a sheet over all but a strip") << 590.0 << 0.0 << 0.0 << -1;
    QTest::newRow("a sheet over the whole map") << 800.0 << 0.0 << 0.0 << -1;
    QTest::newRow("a sheet up to a strip over the top") << 530.0 << 44.0 << 0.0 << -1;
}

// A sheet laid over the map's lower part: the scale bar and the credit keep
// above it, and under what covers the map's top, whole.
void TstMapTileView::ornamentsRideAboveTheBottomInset()
{
    QFETCH(double, inset);
    QFETCH(double, topInset);
    QFETCH(double, homeIndicator);
    QFETCH(int, lift);
    TileMapRig rig(MapDatum::Wgs84);
    MapWindow &w = rig.w;
    QVERIFY(w.waitReady());
    w.controller()->moveCamera(CameraPosition{spot, 8, 0, 0}, false);
    QImage frame = w.grab();
    const QRect bar = greyIn(frame, false);
    const QRect credit = greyIn(frame, true);
    QVERIFY(!bar.isEmpty() && !credit.isEmpty());
    QVERIFY(bar.bottom() > 600 - 20 && credit.bottom() > 600 - 20);

    const CameraPosition camera = w.map->camera();
    QSignalSpy changed(w.map, &MapView::ornamentInsetsChanged);
    w.map->setOrnamentBottomInset(inset);
    w.map->setOrnamentTopInset(topInset);
    QCOMPARE(changed.size(), topInset > 0 ? 2 : 1);
    SafeArea::instance()->setInsets(QMarginsF(0, 0, 0, homeIndicator));
    frame = w.grab();
    SafeArea::instance()->setInsets({});
    const QRect liftedBar = greyIn(frame, false);
    const QRect liftedCredit = greyIn(frame, true);
    if (lift >= 0) {
        QCOMPARE(liftedBar, bar.translated(0, -lift));
        QCOMPARE(liftedCredit, credit.translated(0, -lift));
    } else {
        // Whole, just under the top inset.
        const int top = int(topInset);
        QCOMPARE(liftedBar.size(), bar.size());
        QCOMPARE(liftedCredit.size(), credit.size());
        QVERIFY2(liftedBar.top() >= top && liftedBar.top() < top + 20,
                 qPrintable(QString::number(liftedBar.top())));
        QVERIFY2(liftedCredit.top() >= top && liftedCredit.top() < top + 20,
                 qPrintable(QString::number(liftedCredit.top())));
    }
    // Only the ornaments move: the camera stays where it was.
    QCOMPARE(w.map->camera(), camera);

    // Back down with the sheet.
    w.map->setOrnamentBottomInset(0);
    w.map->setOrnamentTopInset(0);
    frame = w.grab();
    QCOMPARE(greyIn(frame, false), bar);
    QCOMPARE(greyIn(frame, true), credit);
}

// A thick blue route through both lower corners: the scale bar and the credit
// read over it, each dark pixel of theirs close to the near white of a halo
// or a band, where grey on blue was hard to read.
void TstMapTileView::ornamentsReadOverARoute()
{
    TileMapRig rig(MapDatum::Wgs84);
    MapWindow &w = rig.w;
    QVERIFY(w.waitReady());
    w.controller()->moveCamera(CameraPosition{spot, 8, 0, 0}, false);
    constexpr QRgb routeBlue = 0xFF0855F2u;
    const qreal along = w.map->height() - 25;
    MapPolyline route;
    route.id = u"route"_s;
    route.points = {w.controller()->fromScreen(QPointF(-40, along)),
                    w.controller()->fromScreen(QPointF(w.map->width() + 40, along))};
    route.width = 60;
    route.color = QColor::fromRgba(routeBlue);
    w.controller()->setPolylines({route});
    QImage frame;
    QTRY_VERIFY(sameColour((frame = w.grab()).pixel(QPoint(int(w.map->width() / 2), int(along))), routeBlue));

    // Within this many pixels of each dark one: the strokes inside a dense glyph lie that far from its edge.
    constexpr int reach = 3;
    const auto light = [](QRgb c) { return qRed(c) >= 0xD0 && qGreen(c) >= 0xD0 && qBlue(c) >= 0xD0; };
    for (const bool right : {false, true}) {
        const QRect ornament = greyIn(frame, right);
        QVERIFY(!ornament.isEmpty());
        // The ornament lies on the route.
        QVERIFY2(ornament.top() > along - 30 && ornament.bottom() < along + 30,
                 qPrintable(u"%1..%2"_s.arg(ornament.top()).arg(ornament.bottom())));
        int dark = 0;
        QStringList bare;
        for (int y = ornament.top(); y <= ornament.bottom(); ++y) {
            for (int x = ornament.left(); x <= ornament.right(); ++x) {
                if (!sameColour(frame.pixel(x, y), 0xFF555555u, 40))
                    continue;
                ++dark;
                bool halo = false;
                for (int dy = -reach; dy <= reach && !halo; ++dy) {
                    for (int dx = -reach; dx <= reach && !halo; ++dx)
                        halo = frame.valid(x + dx, y + dy) && light(frame.pixel(x + dx, y + dy));
                }
                if (!halo)
                    bare << u"(%1,%2)"_s.arg(x).arg(y);
            }
        }
        QVERIFY(dark > 20);
        QVERIFY2(bare.isEmpty(), qPrintable((right ? u"credit: "_s : u"scale bar: "_s) + bare.join(u' ')));
    }
}

STATION_TEST_MAIN(TstMapTileView)
#include "tst_map_tile_view.moc"
