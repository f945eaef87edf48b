#include "app/modules/shared/staff_requests.h"
#include "app/modules/third_vehicle_info/controllers/third_vehicle_info_controller.h"
#include "app/modules/vehicle_detail/controllers/vehicle_detail_controller.h"
#include "platform/device/safe_area.h"
#include "platform/map/map_test_window.h"
#include "support/scene_find.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/tile_server.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The pages whose sheet lies over their map, on a phone without insets and on
// a notched one: the map's scale bar (bottom left) and its tiles' credit
// (bottom right) show whole just above the sheet where it rests lowest and
// where it rests highest, under the strips laid over the map's top, which the
// highest stop leaves whole; on pictures of the page grabbed under whichever
// scene graph the run uses (CTest runs it under each), saved beside the test.
class TstSheetMapOrnaments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void aboveTheSheet_data();
    void aboveTheSheet();

private:
    TileServer m_tiles;
};

namespace {

constexpr QRgb tileColour = 0xFFB3E5FCu;
// The band above the sheet's top edge where the ornaments are looked for.
constexpr int band = 60;

struct Ornaments
{
    QRect bar;
    QRect credit;
    int sheetTop = 0;
};

// The ornaments' grey in the band of the map just above the sheet and below `shownFrom`, where the
// map begins to show: both there, at their corners, close above the sheet and at least `clear`
// pixels above its edge.
void findOrnaments(const StackWindow &stack, MapView *map, QQuickItem *sheet, int shownFrom, int clear,
                   Ornaments &found)
{
    const qreal edge = sheet->property("sheetTop").toReal();
    found.sheetTop = int(std::floor(sheet->mapToScene(QPointF(0, edge)).y()));
    const int from = std::max(found.sheetTop - band, shownFrom);
    const int width = stack.window()->width();
    const QPoint ground(width / 2, (from + found.sheetTop) / 2);
    QImage frame;
    // The tiles have come. The map draws its last camera step at its own frame rate: now, for the picture.
    const auto grab = [&] {
        map->update();
        return stack.window()->grabWindow();
    };
    QTRY_VERIFY(MapTest::sameColour((frame = grab()).pixel(ground), tileColour));
    found.bar = QRect();
    found.credit = QRect();
    for (int y = from; y < found.sheetTop; ++y) {
        for (int x = 0; x < width; ++x) {
            if (MapTest::sameColour(frame.pixel(x, y), 0xFF555555u, 40))
                (x < width / 2 ? found.bar : found.credit) |= QRect(x, y, 1, 1);
        }
    }
    const auto where = [&found](const QRect &r) {
        return u"(%1,%2 %3x%4) over a sheet at %5"_s.arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(found.sheetTop);
    };
    QVERIFY2(!found.bar.isEmpty() && found.bar.left() < 40, qPrintable(where(found.bar)));
    QVERIFY2(!found.credit.isEmpty() && found.credit.right() > width - 30, qPrintable(where(found.credit)));
    for (const QRect &ornament : {found.bar, found.credit}) {
        const int gap = found.sheetTop - 1 - ornament.bottom();
        QVERIFY2(gap >= clear && gap <= 24, qPrintable(where(ornament)));
    }
}

void raiseByDrag(const StackWindow &stack, QQuickItem *sheet, int dy)
{
    const qreal edge = sheet->property("sheetTop").toReal();
    const QPoint from = sheet->mapToScene(QPointF(sheet->width() / 2, edge + 10)).toPoint();
    QTest::mousePress(stack.window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(stack.window(), from + QPoint(0, dy * step / 10), 30);
    QTest::mouseRelease(stack.window(), Qt::LeftButton, {}, from + QPoint(0, dy), 400);
}

} // namespace

void TstSheetMapOrnaments::cleanup()
{
    SafeArea::instance()->setInsets({});
}

void TstSheetMapOrnaments::aboveTheSheet_data()
{
    QTest::addColumn<QMarginsF>("insets");
    QTest::addColumn<Page>("page");
    QTest::addColumn<QVariantMap>("arguments");
    // Path to the answer's data: the pages draw nothing on their maps but the ornaments.
    QTest::addColumn<QVariantMap>("answers");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("sheet");
    // A strip laid over the map's top, which the ornaments stay under.
    QTest::addColumn<QString>("over");
    // The map the sheet leaves at its highest, or 0 where it snaps to its highest position: the
    // vehicle manager's sheet stays where it is let go, up to the whole page under the top bar.
    QTest::addColumn<int>("strip");
    // A phone without insets, and a notched one held upright: the status bar and notch above, the
    // home indicator below.
    const QList<std::pair<QString, QMarginsF>> phones{{QString(), QMarginsF()},
                                                      {u", notched phone"_s, QMarginsF(0, 47, 0, 34)}};
    for (const auto &[phone, insets] : phones) {
        const auto row = [&phone, &insets](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QString::fromUtf8(name) + phone)) << insets;
        };
        const QVariantMap none;
        row("vehicle manager's vehicle")
            << Page::ThirdVehicleInfo << QVariantMap{{u"vehicle"_s, QVariantMap{{u"id"_s, 501}}}}
            << QVariantMap{{QString::fromLatin1(ThirdVehicleInfoController::infoPath),
                            QVariantMap{
                                {u"vehicle"_s, QVariantMap{{u"id"_s, 501}, {u"name"_s, u"ZB-V-11"_s}}}}}}
            << u"vehicleMap"_s << u"vehicleSheet"_s << QString() << 90;
        const auto stationVehicle = [](const QVariantMap &times) {
            return QVariantMap{{QString::fromLatin1(VehicleDetailController::timesPath), times},
                               {QString::fromLatin1(VehicleDetailController::butlersPath),
                                QVariantMap{{u"butlers"_s, QVariantList()}}},
                               {QString::fromLatin1(VehicleDetailController::detailPath),
                                QVariantMap{{u"name"_s, u"ZB-01-A7"_s}, {u"cabinets"_s, QVariantList()}}},
                               {QString::fromLatin1(VehicleDetailController::planPath), QVariantMap()}};
        };
        const QVariantMap stationArguments{{u"vehicle"_s, QVariantMap{{u"id"_s, 401}}}};
        row("station vehicle") << Page::VehicleDetail << stationArguments << stationVehicle(none) << u"map"_s
                               << u"vehicleSheet"_s << QString() << 0;
        row("station vehicle, returning")
            << Page::VehicleDetail << stationArguments
            << stationVehicle({{u"returningTime"_s, QDateTime::currentSecsSinceEpoch() + 3600}}) << u"map"_s
            << u"vehicleSheet"_s << u"returnStrip"_s << 0;
        row("rider") << Page::RiderDetailWithMap
                     << QVariantMap{{u"rider"_s, QVariantMap{{u"id"_s, 101}, {u"name"_s, u"张三"_s}}}}
                     << QVariantMap{{QString::fromLatin1(StaffRequests::detailPath), none}} << u"riderMap"_s
                     << u"riderSheet"_s << QString() << 0;
        row("butler") << Page::ButlerDetail
                      << QVariantMap{{u"butler"_s, QVariantMap{{u"id"_s, 301},
                                                               {u"name"_s, u"管家甲"_s},
                                                               {u"maxOrderCount"_s, 5}}}}
                      << QVariantMap{{QString::fromLatin1(StaffRequests::detailPath), none}} << u"map"_s
                      << u"butlerSheet"_s << QString() << 0;
    }
}

void TstSheetMapOrnaments::aboveTheSheet()
{
    QFETCH(QMarginsF, insets);
    QFETCH(Page, page);
    QFETCH(QVariantMap, arguments);
    QFETCH(QVariantMap, answers);
    QFETCH(QString, map);
    QFETCH(QString, sheet);
    QFETCH(QString, over);
    QFETCH(int, strip);
    TestApp app;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        app.api.ok(it.key(), it.value().toMap());
    m_tiles.setPainter([](const TileId &) { return TileServer::blank(tileColour); });
    MapTileSource source;
    source.urlTemplate = m_tiles.urlTemplate();
    source.attribution = u"© 测试底图"_s;
    app.mapTiles.setSource(source);

    SafeArea::instance()->setInsets(insets);
    StackWindow stack(390, 844);
    stack.navigator.offAll(Page::Home);
    const int id = stack.navigator.to(page, arguments);
    QVERIFY(stack.waitResting(id));
    auto *shown = qobject_cast<MapView *>(stack.findIn(id, map));
    QQuickItem *cover = stack.findIn(id, sheet);
    QVERIFY(shown && cover);
    QTRY_VERIFY(shown->isReady());
    QVERIFY(app.waitIdle());
    if (QQuickItem *mask = stack.findIn(id, u"mapMask"_s))
        QTRY_VERIFY(!mask->isVisible());
    QTRY_VERIFY(!Find::runningAnimation(stack.window()->contentItem()));
    QTRY_VERIFY(!shown->controller()->isAnimating());
    const CameraPosition camera = shown->camera();
    // The map shows from under the top bar (the sheet's own top at its highest) or the strip over it.
    int shownFrom = int(std::ceil(cover->mapToScene(QPointF(0, 0)).y()));
    if (!over.isEmpty()) {
        QQuickItem *laid = stack.findIn(id, over);
        QVERIFY(laid && laid->isVisible());
        shownFrom = int(std::ceil(laid->mapToScene(QPointF(0, laid->height())).y()));
    }

    Ornaments lowest;
    findOrnaments(stack, shown, cover, shownFrom, 3, lowest);
    if (QTest::currentTestFailed())
        return;

    if (strip > 0) {
        const int underTheBar = int(cover->mapToScene(QPointF(0, 0)).y());
        raiseByDrag(stack, cover, underTheBar + strip - lowest.sheetTop);
    } else {
        // An index beyond the last is the last position.
        QVERIFY(QMetaObject::invokeMethod(cover, "snapTo", Q_ARG(QVariant, 99), Q_ARG(QVariant, QVariant())));
    }
    QTRY_VERIFY(!Find::runningAnimation(cover));
    QVERIFY(stack.nextFrame());
    // The highest stop leaves a band of map under the strips, with the ornaments whole in it.
    Ornaments highest;
    findOrnaments(stack, shown, cover, shownFrom, 3, highest);
    // A failure leaves the page's picture beside the test program, to look at.
    const auto keepOnFailure = qScopeGuard([&stack] {
        if (!QTest::currentTestFailed())
            return;
        const QString name =
            QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression(u"\\W+"_s), u"-"_s);
        const QDir pictures(QCoreApplication::applicationDirPath() + u"/sheet-ornaments"_s);
        if (pictures.mkpath(u"."_s))
            (void)stack.window()->grabWindow().save(pictures.filePath(name + u".png"_s));
    });
    QVERIFY2(
        highest.sheetTop >= shownFrom,
        qPrintable(u"the sheet at %1 covers the strip down to %2"_s.arg(highest.sheetTop).arg(shownFrom)));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(highest.sheetTop < lowest.sheetTop - 100, qPrintable(QString::number(highest.sheetTop)));
    // Whole at both: the same pictures, moved with the sheet.
    QCOMPARE(highest.bar.size(), lowest.bar.size());
    QCOMPARE(highest.credit.size(), lowest.credit.size());
    QCOMPARE(highest.credit.right(), lowest.credit.right());
    // The map's own view stays: the ornaments moved, not the camera.
    QCOMPARE(shown->camera(), camera);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstSheetMapOrnaments)
#include "tst_sheet_map_ornaments.moc"
