#include "app/data/models/task_model.h"
#include "app/navigation/page.h"
#include "platform/map/map_datum.h"
#include "platform/map/map_projection.h"
#include "platform/map/map_tile_grid.h"
#include "platform/map/map_tiles.h"
#include "platform/map/map_view.h"
#include "app/utils/order_detail_opener.h"
#include "support/board_flow.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QJsonObject>
#include <QLineF>
#include <QtTest>

#include <cmath>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The colour a pixel of the window should have, where that is known.
using Expected = std::function<std::optional<QRgb>(QPoint)>;

// The share of `streets` on `shot` (every third pixel, but round the pin)
// that shows the colour `expected` gives, give or take a pixel of rounding.
double shareShowing(const QImage &shot, const QRect &streets, QPointF pin, const Expected &expected)
{
    int checked = 0;
    int showing = 0;
    for (int y = streets.top(); y <= streets.bottom(); y += 3) {
        for (int x = streets.left(); x <= streets.right(); x += 3) {
            if (QLineF(QPointF(x, y), pin).length() < 60)
                continue;
            const QColor seen = shot.pixelColor(x, y);
            bool known = false;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const std::optional<QRgb> colour = expected(QPoint(x + dx, y + dy));
                    if (!colour)
                        continue;
                    known = true;
                    found = std::abs(qRed(*colour) - seen.red()) <= 8 &&
                            std::abs(qGreen(*colour) - seen.green()) <= 8 &&
                            std::abs(qBlue(*colour) - seen.blue()) <= 8;
                }
            }
            checked += known;
            showing += found;
        }
    }
    return checked > 1000 ? double(showing) / checked : 0;
}

// The pixels of the level-`z` tiles the app holds, laid out as a north-up map
// centred on `centre` (WGS-84, as the stand-in's tiles) at the window's point
// `at` draws them.
Expected tilesAround(const MapTiles &tiles, const LatLng &centre, int z, QPointF at, qreal dpr)
{
    const QPointF middle =
        WebMercator::toWorld(centre) * double(TileGrid::tilePixels * TileGrid::tilesAcross(z));
    return [&tiles, middle, z, at, dpr](QPoint device) -> std::optional<QRgb> {
        const QPointF world = middle + (QPointF(device) + QPointF(0.5, 0.5)) / dpr - at;
        const int x = int(std::floor(world.x()));
        const int y = int(std::floor(world.y()));
        const TileId tile{z, int(std::floor(x / double(TileGrid::tilePixels))),
                          int(std::floor(y / double(TileGrid::tilePixels)))};
        const QImage *picture = tiles.memory().picture(tile);
        if (!picture)
            return std::nullopt;
        return picture->pixel(x - tile.x * TileGrid::tilePixels, y - tile.y * TileGrid::tilePixels);
    };
}

// What `before` showed of `streets` (but round the pin), moved by `by` device pixels.
Expected moved(const QImage &before, const QRect &streets, QPointF pin, QPoint by)
{
    return [&before, streets, pin, by](QPoint device) -> std::optional<QRgb> {
        const QPoint from = device - by;
        if (!streets.contains(from) || QLineF(QPointF(from), pin).length() < 60)
            return std::nullopt;
        return before.pixel(from);
    };
}

} // namespace

// The correction page in the whole app against the stand-in: opened from the
// detail of an order with a wrong point (the board's 定位异常 tab, its card,
// the detail's "位置修正"), the map dragged over the stand-in's streets, the
// new point confirmed.
class TstCorrectLocationFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragTheStreetsConfirmAndTheStandinKeepsThePoint();
};

void TstCorrectLocationFlow::dragTheStreetsConfirmAndTheStandinKeepsThePoint()
{
    Flow flow(Flow::streets());
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // The detail hands over the order and its delivery point.
    const QJsonObject detail =
        flow.standin.post(QString::fromLatin1(OrderDetailOpener::path), R"({"orderId":1016})").toObject();
    const QJsonObject delivery = detail.value(u"deliveryLocation"_s).toObject();
    QVERIFY(!delivery.isEmpty());
    const LatLng before{delivery.value(u"lat"_s).toDouble(), delivery.value(u"lng"_s).toDouble()};
    QVERIFY(BoardFlow::open(flow, u"cell-待处理订单-定位异常"_s));
    QVERIFY(BoardFlow::tapOrder(flow, 1016));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));
    const PageResults corrected(flow.app->navigator, Page::CorrectLocation);
    QVERIFY(flow.tap(u"action-CorrectLocation"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::CorrectLocation));
    QCOMPARE(flow.app->navigator.top()->arguments.value(u"taskModel"_s).value<TaskModel>().id,
             std::optional<qint64>(1016));
    QTRY_VERIFY(flow.restingTop());
    auto *map = qobject_cast<MapView *>(flow.find(u"map"_s, flow.restingTop()));
    QVERIFY(map);
    QTRY_VERIFY_WITH_TIMEOUT(!flow.find(u"mapMask"_s, flow.restingTop())->isVisible(), 3000);
    QTRY_COMPARE(map->controller()->markers().size(), 1);
    QTRY_VERIFY(!map->controller()->isAnimating());
    QCOMPARE(map->camera().target, before);

    // The stand-in's streets, drawn where the tiles put the point: its WGS-84
    // twin at the pin, at the page's whole level.
    QCOMPARE(map->camera().zoom, 14.0);
    // The streets between the hint along the map's top and the button near its bottom (the
    // scale and the credit lie below that).
    const qreal dpr = flow.window()->devicePixelRatio();
    const QRectF between(flow.find(u"dragHint"_s)->mapRectToScene(QRectF(0, 0, 1, 31)).bottomLeft(),
                         flow.find(u"confirmLocation"_s)->mapRectToScene(QRectF(0, -1, 1, 1)).topLeft());
    const QRect streets =
        QRectF(2 * dpr, between.top() * dpr, (map->width() - 4) * dpr, between.height() * dpr)
            .toAlignedRect();
    const QPointF pin = map->mapToScene(QPointF(map->width() / 2, map->height() / 2));
    const MapTiles &tiles = flow.app->mapTiles;
    const auto showing = [&](const Expected &expected) {
        return shareShowing(flow.window()->grabWindow(), streets, pin * dpr, expected);
    };
    QTRY_VERIFY_WITH_TIMEOUT(showing(tilesAround(tiles, Gcj02::toWgs84(before), 14, pin, dpr)) > 0.98, 30000);
    const QImage shown = flow.window()->grabWindow();
    // The tiles have streets there: taken as WGS-84, the point would lie elsewhere on them.
    QVERIFY(showing(tilesAround(tiles, before, 14, pin, dpr)) < 0.9);

    // A drag of the map: the streets move with it under the pin, and the point under the pin
    // is the one the marker follows.
    const QPoint from = flow.centreOf(map) + QPoint(0, 40);
    const QPoint by(-90, 70);
    const QPoint to = from + by;
    QTest::mousePress(flow.window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(flow.window(), from + (to - from) * step / 6);
    QTest::mouseRelease(flow.window(), Qt::LeftButton, {}, to);
    QTRY_VERIFY(!map->controller()->isAnimating());
    const LatLng chosen = map->camera().target;
    QVERIFY(chosen.latitude > before.latitude && chosen.longitude > before.longitude);
    QCOMPARE(map->controller()->markers().constFirst().position, chosen);
    QTRY_VERIFY(showing(moved(shown, streets, pin * dpr, by * dpr)) > 0.98);
    QTRY_VERIFY(showing(tilesAround(tiles, Gcj02::toWgs84(chosen), 14, pin, dpr)) > 0.98);

    const auto detailLoads = [&flow] {
        return flow.standin.get(u"/standin/requests"_s)[u"POST /order/detail"_s].toInt();
    };
    const int loads = detailLoads();
    QVERIFY(flow.tap(u"confirmLocation"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    // Closed with true: the detail loads the order again.
    QTRY_COMPARE(flow.app->navigator.pages(),
                 stackOf({Page::MainTab, Page::RealTimeOrders, Page::OrderDetail}));
    QCOMPARE(corrected.results, QVariantList{true});
    QVERIFY(flow.toasts.contains(u"操作完成"_s));
    QTRY_COMPARE(detailLoads(), loads + 1);

    // The stand-in keeps the point as sent, in the app's datum: shortest texts read back exactly.
    const QJsonObject kept =
        flow.standin.post(QString::fromLatin1(OrderDetailOpener::path), R"({"orderId":1016})")
            .toObject()
            .value(u"deliveryLocation"_s)
            .toObject();
    QCOMPARE(kept.value(u"lat"_s).toDouble(), chosen.latitude);
    QCOMPARE(kept.value(u"lng"_s).toDouble(), chosen.longitude);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstCorrectLocationFlow)
#include "tst_correct_location_flow.moc"
