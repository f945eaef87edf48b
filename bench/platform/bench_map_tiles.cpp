// Frame times of a map over its base layer, frame by frame offscreen, beside
// the same map without one: a finger dragging it round a circle at zoom 16
// (6 points a frame), and a pinch between zoom 15.4 and 16.6, across the
// level the tiles switch at, both over tiles already loaded (a tile server in
// the process drew streets on them). A frame moves the camera and renders the
// window (sync, software render, grab); its time is the CPU time the whole
// process spends on it. Figures: map_tiles_ratio, the drag's mean frame over
// tiles / its mean bare frame (goal at most 2); map_tiles_pinch_ratio, the
// same of the pinch, only reported (a pinch of the bare map draws nothing
// anew, one over tiles draws the view anew every frame); map_tiles_worst_ms,
// the worst frame over tiles of both (goal at most 8.3 ms); and
// map_tiles_resident_mb, how much more the process holds after panning across
// 50 screens of tiles than after the first (bounded by the decoded tiles'
// limit, 48 MB). With 1024-pixel tiles, 4 MB each decoded (a screen of them
// is more than that limit), shown at rest for a while, panned across ten
// screens and then to and fro over them: map_tiles_1024_requests_per_tile,
// the requests the server had per tile it was asked for before the way back
// (goal 1: each tile once per visit), and
// map_tiles_1024_resident_ratio, how much more the process held at its
// highest than with the bare map just before, over the decoded tiles' limit
// and one screen of them (what the map asks for: its view and the ring of
// tiles about it) (goal at most 1).
#include "app/qml_module.h"
#include "common/figures.h"
#include "platform/device/process_memory.h"
#include "platform/map/map_tiles.h"
#include "platform/map/map_view.h"
#include "support/tile_server.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <numeric>
#include <set>
#include <tuple>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

constexpr LatLng centre{39.99641, 116.47093};
constexpr QSize phone(390, 844);

enum class Gesture { Drag, Pinch };

struct FrameStats
{
    double meanMs = 0;
    double worstMs = 0;
};
FrameStats s_tiles[2];
FrameStats s_bare[2];

// Blocks, streets every 64 pixels and a main road, as a street map's tile looks.
QImage streets(const TileId &tile)
{
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(0xF2EFE9));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 6));
    for (int at = 32; at < 256; at += 64) {
        painter.drawLine(at, 0, at, 256);
        painter.drawLine(0, at, 256, at);
    }
    painter.setPen(QPen(QColor::fromRgb(0xFFD27F), 10));
    painter.drawLine(0, (tile.x * 37 + tile.y * 11) % 256, 256, (tile.x * 13 + tile.y * 29) % 256);
    painter.setPen(QColor::fromRgb(0x555555));
    painter.drawText(QRectF(40, 40, 120, 20), u"%1/%2"_s.arg(tile.x).arg(tile.y));
    return picture;
}

struct Map
{
    explicit Map(bool withTiles)
    {
        server.setPainter(streets);
        MapTileSource source;
        source.urlTemplate = server.urlTemplate();
        source.minZoom = 10;
        source.maxZoom = 19;
        source.attribution = u"演示底图"_s;
        tiles = std::make_unique<MapTiles>(&network, source, dir.filePath(u"tiles"_s));
        window.resize(phone);
        map = new MapView(window.contentItem());
        map->setSize(QSizeF(phone));
        map->setMaxZoom(20);
        map->setRenderFps(60);
        if (withTiles)
            map->setTiles(tiles.get());
        window.show();
    }

    bool ready()
    {
        QElapsedTimer waited;
        waited.start();
        while (!map->isReady() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return map->isReady();
    }

    // Until no tile is on its way and nothing new was asked for in a while.
    void loadAll(int quietMs = 200)
    {
        QElapsedTimer quiet;
        quiet.start();
        qsizetype seen = -1;
        while (quiet.elapsed() < quietMs) {
            map->update();
            (void)window.grabWindow();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (tiles->requestsInFlight() > 0 || server.requests().size() != seen) {
                seen = server.requests().size();
                quiet.restart();
            }
        }
    }

    TileServer server;
    QTemporaryDir dir;
    QNetworkAccessManager network;
    std::unique_ptr<MapTiles> tiles;
    QQuickWindow window;
    MapView *map = nullptr;
};

void frames(benchmark::State &state, bool withTiles, Gesture gesture, FrameStats &stats)
{
    Map m(withTiles);
    if (!m.ready()) {
        state.SkipWithError("the map never became ready");
        return;
    }
    MapController *controller = m.map->controller();
    const QPointF middle = m.map->boundingRect().center();
    constexpr double radius = 120;
    constexpr double step = 6;
    const auto cameraAt = [&](int frame, const LatLng &held) {
        if (gesture == Gesture::Drag) {
            const double angle = frame * step / radius;
            const QPointF finger = middle + radius * QPointF(std::cos(angle), std::sin(angle));
            return controller->cameraShowing(held, finger, 16, 0, 0);
        }
        return controller->cameraShowing(centre, middle, 16 + 0.6 * std::sin(frame * 0.02), 0, 0);
    };
    controller->moveCamera(CameraPosition{centre, 16, 0, 0}, false);
    const LatLng held = controller->fromScreen(middle + QPointF(radius, 0));
    // Every tile the gesture shows, loaded first: one round of it, waiting at each stop.
    const int round = gesture == Gesture::Drag ? int(2 * M_PI * radius / step) : int(2 * M_PI / 0.02);
    for (int frame = 0; frame < round; frame += 8) {
        controller->moveCamera(cameraAt(frame, held), false);
        if (withTiles)
            m.loadAll();
    }
    controller->moveCamera(CameraPosition{centre, 16, 0, 0}, false);
    for (int i = 0; i < 10; ++i) {
        m.map->update();
        m.window.grabWindow();
    }

    std::vector<double> times;
    int frame = 0;
    controller->beginGesture();
    for (auto _ : state) {
        const double begin = Bench::processCpuSeconds();
        controller->updateGesture(cameraAt(frame, held));
        m.map->update();
        benchmark::DoNotOptimize(m.window.grabWindow());
        const double seconds = Bench::processCpuSeconds() - begin;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        ++frame;
    }
    controller->endGesture();
    stats.meanMs = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size()) * 1e3;
    stats.worstMs = *std::max_element(times.begin(), times.end()) * 1e3;
    state.counters["mean_ms"] = stats.meanMs;
    state.counters["worst_ms"] = stats.worstMs;
    state.counters["tiles_fetched"] = double(m.server.requests().size());
}

// Resident memory grows with the tiles seen only up to the decoded tiles' limit.
double residentGrowthMb()
{
    Map m(true);
    if (!m.ready())
        return -1;
    MapController *controller = m.map->controller();
    controller->moveCamera(CameraPosition{centre, 16, 0, 0}, false);
    m.loadAll();
    const qint64 first = Bench::residentKiB();
    const QPointF middle = m.map->boundingRect().center();
    // Eastwards, a screen a step, each screen's tiles loaded.
    for (int step = 1; step <= 50; ++step) {
        const LatLng passed = controller->fromScreen(middle + QPointF(phone.width(), 0));
        controller->moveCamera(CameraPosition{passed, 16, 0, 0}, false);
        m.loadAll(100);
    }
    const qint64 last = Bench::residentKiB();
    std::printf("panned across 50 screens: %lld tiles fetched, %lld KiB of them decoded in memory\n",
                static_cast<long long>(m.server.requests().size()),
                static_cast<long long>(m.tiles->memory().bytes() / 1024));
    return double(last - first) / 1024.0;
}

struct LargeTiles
{
    double requestsPerTile = -1;
    double residentRatio = -1;
};

LargeTiles largeTiles()
{
    // One picture for every tile, as a server of fixed pictures answers.
    const QByteArray large = TileServer::png(
        streets({16, 0, 0}).scaled(1024, 1024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Map m(false);
    m.server.setScript([&](const TileId &, int) { return TileServer::Answer::typed(large, "image/png"); });
    if (!m.ready())
        return {};
    MapController *controller = m.map->controller();
    controller->moveCamera(CameraPosition{centre, 16, 0, 0}, false);
    const auto frames = [&m](int ms) {
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < ms) {
            m.map->update();
            (void)m.window.grabWindow();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    };
    frames(500);
    // What the runs before left free goes back, so that the tiles' pages count anew.
    malloc_trim(0);
    const qint64 bare = Bench::residentKiB();

    m.map->setTiles(m.tiles.get());
    qint64 highest = bare;
    qint64 screen = 0;
    const auto sample = [&] {
        highest = std::max(highest, Bench::residentKiB());
        screen = std::max(screen, m.tiles->memory().shownBytes());
    };
    QElapsedTimer atRest;
    atRest.start();
    while (atRest.elapsed() < 5000) {
        frames(100);
        sample();
    }
    // Eastwards, a screen a step, every tile a first visit.
    const QPointF middle = m.map->boundingRect().center();
    const auto pan = [&](double way) {
        for (int step = 1; step <= 10; ++step) {
            const LatLng passed = controller->fromScreen(middle + QPointF(way * phone.width(), 0));
            controller->moveCamera(CameraPosition{passed, 16, 0, 0}, false);
            m.loadAll(100);
            sample();
        }
    };
    pan(1);
    std::set<std::tuple<int, int, int>> tiles;
    for (const TileServer::Request &request : m.server.requests())
        tiles.insert({request.tile.z, request.tile.x, request.tile.y});
    const qsizetype requests = m.server.requests().size();
    // And back, to and fro: the tiles that left memory are asked for again,
    // and as many pictures are freed as are decoded.
    for (int round = 0; round < 3; ++round) {
        pan(-1);
        pan(1);
    }
    const qint64 bound = m.tiles->memory().maxBytes() + screen;
    std::printf("1024-px tiles: %lld requests for %zu tiles on the first pass; resident %lld KiB bare, "
                "%lld KiB at the highest after %lld requests in all; %lld KiB of tiles shown\n",
                static_cast<long long>(requests), tiles.size(), static_cast<long long>(bare),
                static_cast<long long>(highest), static_cast<long long>(m.server.requests().size()),
                static_cast<long long>(screen / 1024));
    return {tiles.empty() ? -1 : double(requests) / double(tiles.size()),
            double(highest - bare) * 1024 / double(bound)};
}

} // namespace

int main(int argc, char **argv)
{
    // As the app does.
    ProcessMemory::returnLargeBlocks();
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    const int count = Bench::frameCount(1000);
    const struct
    {
        const char *name;
        bool withTiles;
        Gesture gesture;
        FrameStats *stats;
    } runs[] = {
        {"BM_DragOverTiles", true, Gesture::Drag, &s_tiles[0]},
        {"BM_DragBareMap", false, Gesture::Drag, &s_bare[0]},
        {"BM_PinchOverTiles", true, Gesture::Pinch, &s_tiles[1]},
        {"BM_PinchBareMap", false, Gesture::Pinch, &s_bare[1]},
    };
    for (const auto &run : runs) {
        benchmark::RegisterBenchmark(
            run.name,
            [run](benchmark::State &state) { frames(state, run.withTiles, run.gesture, *run.stats); })
            ->UseManualTime()
            ->Iterations(count)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_bare[0].meanMs > 0 && s_bare[1].meanMs > 0) {
        std::printf(
            "drag: over tiles %.3f ms / bare %.3f ms; pinch: over tiles %.3f ms / bare %.3f ms (means)\n",
            s_tiles[0].meanMs, s_bare[0].meanMs, s_tiles[1].meanMs, s_bare[1].meanMs);
        Bench::figure("map_tiles_ratio", s_tiles[0].meanMs / s_bare[0].meanMs, "<= 2.0");
        Bench::figure("map_tiles_pinch_ratio", s_tiles[1].meanMs / s_bare[1].meanMs, "none");
        Bench::figure("map_tiles_worst_ms", std::max(s_tiles[0].worstMs, s_tiles[1].worstMs), "<= 8.3");
    }
    Bench::figure("map_tiles_resident_mb", residentGrowthMb(), "<= 48", 1);
    const LargeTiles large = largeTiles();
    Bench::figure("map_tiles_1024_requests_per_tile", large.requestsPerTile, "<= 1.0");
    Bench::figure("map_tiles_1024_resident_ratio", large.residentRatio, "<= 1.0");
    return 0;
}
