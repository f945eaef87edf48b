// Frame times of a map panned and zoomed frame by frame offscreen: 300 markers
// with numbered pictures (as the staff and vehicle maps draw them) and 20
// textured routes, beside the same map with nothing on it. A frame moves the
// camera and renders the window (paint, software render, grab). A frame's time
// is the CPU time the process spends on it. Reports the mean and
// worst frame of each, the ratio of the means (target below 2) and the worst
// loaded frame (target under 16.7 ms).
#include "app/qml_module.h"
#include "app/utils/ui_util.h"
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
#include <ctime>
#include <numeric>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

constexpr int markerCount = 300;
constexpr int lineCount = 20;
constexpr int pointsPerLine = 40;
constexpr LatLng centre{39.909187, 116.397451};

// CPU time of the whole process: the map paints its frame on a thread of Qt's
// pool, and the raster engine hands large fills to that pool too.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct FrameStats
{
    double meanMs = 0;
    double worstMs = 0;
};
FrameStats s_loaded;
FrameStats s_bare;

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

void frames(benchmark::State &state, bool loaded, FrameStats &stats)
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
    controller->moveCamera(CameraPosition{centre, 14, 0, 0}, false);
    // Warm-up: the pictures' first use and the threads' first frames are not frames of a gesture.
    for (int i = 0; i < 10; ++i) {
        map->update();
        window.grabWindow();
    }

    // Pans round a circle while the zoom swings between 13 and 16.
    std::vector<double> times;
    int frame = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        const double phase = frame * 0.05;
        const QPointF push(std::cos(phase) * 14, std::sin(phase) * 14);
        const double zoom = 14.5 + 1.5 * std::sin(frame * 0.013);
        const QPointF middle = map->boundingRect().center();
        controller->moveCamera(
            controller->cameraShowing(controller->fromScreen(middle + push), middle, zoom, 0, 0), false);
        map->update();
        benchmark::DoNotOptimize(window.grabWindow());
        const double seconds = cpuSeconds() - start;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        ++frame;
    }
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
    const int count = qEnvironmentVariableIntValue("BENCH_FRAMES") > 0
                          ? qEnvironmentVariableIntValue("BENCH_FRAMES")
                          : 1000;
    benchmark::RegisterBenchmark("BM_MapWithMarkersAndRoutes",
                                 [](benchmark::State &state) { frames(state, true, s_loaded); })
        ->UseManualTime()
        ->Iterations(count)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareMap", [](benchmark::State &state) { frames(state, false, s_bare); })
        ->UseManualTime()
        ->Iterations(count)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_loaded.meanMs > 0 && s_bare.meanMs > 0) {
        std::printf("markers and routes / bare map: mean %.2f (target below 2); worst loaded frame %.2f ms "
                    "(target under 16.7)\n",
                    s_loaded.meanMs / s_bare.meanMs, s_loaded.worstMs);
    }
    return 0;
}
