// Frame times of a map dragged by a finger, frame by frame offscreen: 300
// markers with numbered pictures (as the staff and vehicle maps draw them) and
// 20 textured routes, beside the same map with nothing on it. The finger goes
// round a circle at 6 points a frame (360 points a second at 60 frames), as a
// gesture: the camera moves with each step and comes to rest at the end. A
// frame moves the camera and renders the window (sync, software render, grab);
// its time is the CPU time the whole process spends on it (the map draws its
// pictures on a thread of Qt's pool). Figures: map_ratio, the mean loaded
// frame / the mean bare frame (goal at most 2), and map_worst_ms, the worst
// loaded frame (goal at most 8.3 ms). A pinch that zooms between 13 and 16 is
// measured the same way and reported beside them.
#include "app/qml_module.h"
#include "app/utils/ui_util.h"
#include "common/figures.h"
#include "platform/map/map_view.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

constexpr int markerCount = 300;
constexpr int lineCount = 20;
constexpr int pointsPerLine = 40;
constexpr LatLng centre{39.909187, 116.397451};

enum class Gesture { Drag, Pinch };

struct FrameStats
{
    double meanMs = 0;
    double worstMs = 0;
};
FrameStats s_loaded[2];
FrameStats s_bare[2];

// An arrow on a green band, pointing along the line.
QString writeTexture(const QTemporaryDir &dir)
{
    QImage texture(16, 32, QImage::Format_ARGB32);
    texture.fill(QColor::fromRgba(0xFF18B566u));
    QPainter painter(&texture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{{3, 18}, {8, 10}, {13, 18}});
    painter.end();
    const QString path = dir.filePath(u"texture.png"_s);
    texture.save(path);
    return path;
}

QList<MapMarker> markers()
{
    QRandomGenerator random(7);
    const char *const backgrounds[] = {"assets/images/rider_icon.png", "assets/images/vehicle_icon.png",
                                       "assets/images/third_icon.png"};
    QList<MapMarker> list;
    for (int i = 0; i < markerCount; ++i) {
        MapMarker marker;
        marker.id = QString::number(i);
        marker.position = {centre.latitude + (random.generateDouble() - 0.5) * 0.05,
                           centre.longitude + (random.generateDouble() - 0.5) * 0.05};
        marker.iconPng = UIUtil::generatePng(QString::fromLatin1(backgrounds[i % 3]), Qt::white, i % 40 + 1,
                                             30, UIUtil::devicePixelRatio());
        marker.title = u"站点 %1"_s.arg(i);
        list.append(marker);
    }
    return list;
}

QList<MapPolyline> lines(const QString &texture)
{
    QRandomGenerator random(11);
    QList<MapPolyline> list;
    for (int i = 0; i < lineCount; ++i) {
        MapPolyline line;
        line.id = u"route%1"_s.arg(i);
        line.width = 7;
        line.geodesic = true;
        line.texturePath = texture;
        LatLng p{centre.latitude + (random.generateDouble() - 0.5) * 0.04,
                 centre.longitude + (random.generateDouble() - 0.5) * 0.04};
        for (int k = 0; k < pointsPerLine; ++k) {
            line.points.append(p);
            p.latitude += (random.generateDouble() - 0.5) * 0.004;
            p.longitude += (random.generateDouble() - 0.5) * 0.004;
        }
        list.append(line);
    }
    return list;
}

void frames(benchmark::State &state, bool loaded, Gesture gesture, FrameStats &stats)
{
    QTemporaryDir dir;
    QQuickWindow window;
    window.resize(390, 844);
    auto *map = new MapView(window.contentItem());
    map->setSize(QSizeF(390, 844));
    map->setMaxZoom(20);
    map->setRenderFps(60);
    if (loaded) {
        map->controller()->setMarkers(markers());
        map->controller()->setPolylines(lines(writeTexture(dir)));
    }
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!map->isReady() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!map->isReady()) {
        state.SkipWithError("the map never became ready");
        return;
    }
    MapController *controller = map->controller();
    controller->moveCamera(CameraPosition{centre, 14.5, 0, 0}, false);
    // Warm-up: the pictures' first use and the threads' first frames are not frames of a gesture.
    for (int i = 0; i < 10; ++i) {
        map->update();
        window.grabWindow();
    }

    const QPointF middle = map->boundingRect().center();
    constexpr double radius = 120;
    constexpr double step = 6;
    const QPointF start = middle + QPointF(radius, 0);
    const LatLng held = controller->fromScreen(start);
    std::vector<double> times;
    int frame = 0;
    controller->beginGesture();
    for (auto _ : state) {
        const double begin = Bench::processCpuSeconds();
        if (gesture == Gesture::Drag) {
            const double angle = frame * step / radius;
            const QPointF finger = middle + radius * QPointF(std::cos(angle), std::sin(angle));
            controller->updateGesture(controller->cameraShowing(held, finger, 14.5, 0, 0));
        } else {
            const double zoom = 14.5 + 1.5 * std::sin(frame * 0.013);
            controller->updateGesture(controller->cameraShowing(centre, middle, zoom, 0, 0));
        }
        map->update();
        benchmark::DoNotOptimize(window.grabWindow());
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
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    const int count = Bench::frameCount(1000);
    const struct
    {
        const char *name;
        bool loaded;
        Gesture gesture;
        FrameStats *stats;
    } runs[] = {
        {"BM_DragMarkersAndRoutes", true, Gesture::Drag, &s_loaded[0]},
        {"BM_DragBareMap", false, Gesture::Drag, &s_bare[0]},
        {"BM_PinchMarkersAndRoutes", true, Gesture::Pinch, &s_loaded[1]},
        {"BM_PinchBareMap", false, Gesture::Pinch, &s_bare[1]},
    };
    for (const auto &run : runs) {
        benchmark::RegisterBenchmark(
            run.name, [run](benchmark::State &state) { frames(state, run.loaded, run.gesture, *run.stats); })
            ->UseManualTime()
            ->Iterations(count)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_loaded[1].meanMs > 0 && s_bare[1].meanMs > 0) {
        std::printf("pinch: markers and routes / bare map, mean %.2f; worst loaded frame %.2f ms\n",
                    s_loaded[1].meanMs / s_bare[1].meanMs, s_loaded[1].worstMs);
    }
    if (s_loaded[0].meanMs > 0 && s_bare[0].meanMs > 0) {
        std::printf("drag: markers and routes %.3f ms / bare map %.3f ms, mean\n", s_loaded[0].meanMs,
                    s_bare[0].meanMs);
        Bench::figure("map_ratio", s_loaded[0].meanMs / s_bare[0].meanMs, "<= 2.0");
        Bench::figure("map_worst_ms", s_loaded[0].worstMs, "<= 8.3");
    }
    return 0;
}
