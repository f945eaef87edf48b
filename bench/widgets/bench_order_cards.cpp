// Frame times while scrolling 1,000 orders in three lists that reuse their
// delegates: the history list's order cards (the list and delegate the app
// ships), the board's cards (people, community line and button besides) and,
// as the reference, one plain text per row. A frame moves the list by 40
// points, so that the rows coming into view are built or rebound inside the
// frame; at the end the list jumps back to its top, which rebinds a whole
// screen at once.
//
// Under the software scene graph (offscreen) a frame is the list's step and
// the window's render (polish, sync, software render, grab); its time is the
// CPU time of the whole process. Figures: history_cards_ratio and
// board_cards_ratio, each list's mean frame / the plain rows' (goals at most
// 2.0 and 1.6), and scroll_worst_ms, the worst frame of either card list (goal
// at most 8.3 ms).
//
// Under the OpenGL scene graph, on the X display BENCH_GPU_DISPLAY names, a
// child run of this program draws the same scrolls through the threaded
// render loop, as a phone does. There the GPU blends the glyphs and what the
// app pays is the GUI thread's time: its CPU time from the step to the frame
// on screen (the step, animations, polish, incubation) plus the sync, for
// which it waits on the render thread. Figures: gui_history_cards_ratio and
// gui_board_cards_ratio (goal at most 1.6 each) and gui_worst_ms (goal at most
// 8.3 ms). The render thread's time is printed beside them without a goal: on
// a CPU rasteriser it measures the rasteriser, not the app.
//
// A reused card must draw the row it holds. At a few points of each scroll
// every card on screen is compared, pixel by pixel, with a card built afresh
// for the row the list says it holds; a card that shows another row (a
// picture kept from before) makes the run fail, whatever its figures.
#include "app/qml_module.h"
#include "app/app_context.h"
#include "app/data/models/task_model.h"
#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "app/services/time_center_service.h"
#include "app/widgets/task_list_model.h"
#include "common/figures.h"
#include "env.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QProcess>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <memory>
#include <numeric>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

constexpr int rows = 1000;
constexpr qreal stepPoints = 40;
constexpr int checkEvery = 500;

// A mix of the card's variants, so that the rows differ as on a real board;
// each title carries its row, so that a card showing another row shows it.
const char *const variants[] = {
    R"({"title":"鲜花订单 #%ROW","deliveryAddress":"幸福小区 3号楼 2单元 1201","deliveryLocation":{"lat":39.9,"lng":116.4},
        "isInner":true,"isPackaged":true,"taskStatus":0,"preDispatchType":1,"planFinishTime":%PLAN,"distance":523,
        "community":"幸福小区","taskType":1,"cargoNum":3,"cargoWeight":2,"cargoSpace":"B2"})",
    R"({"title":"已完成 #%ROW","deliveryAddress":"长安街 1号","planFinishTime":%PLAN,"orderFinishTime":%FINISH,"deliveryType":0,
        "riderName":"张三","vehicleName":"ZB-0012","cabinetIndex":2,"distance":1500})",
    R"({"title":"接力单 #%ROW","deliveryAddress":"望京 SOHO T1 一层大堂","taskType":3,"cargoNum":1,"cargoWeight":0.5,
        "planFinishTime":%PLAN,"abnormalCategory":2,"distance":88})",
    R"({"title":"装货单 #%ROW","deliveryAddress":"中关村大街 27号","taskType":2,"planFinishTime":%PLAN,"notAutoDispatchTo":1,
        "isInner":true,"distance":2400.5})",
};

QList<TaskModel> boardTasks()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<TaskModel> tasks;
    tasks.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        QString json = QString::fromUtf8(variants[i % std::size(variants)]);
        json.replace(u"%ROW"_s, QString::number(i));
        json.replace(u"%PLAN"_s, QString::number(now - 300 + i * 7));
        json.replace(u"%FINISH"_s, QString::number(now - 600 + i));
        tasks.append(TaskModel::fromJson(QJsonDocument::fromJson(json.toUtf8()).object()));
    }
    return tasks;
}

// Each list as the bench builds it (a reusing list with its delegate), and
// the same card built on its own for one row (its required properties given
// when it is made).
struct ListKind
{
    const char *name;
    const char *list;
    const char *card;
    bool takesIndexAndBoard;
};

// The history list as OrderListPageView builds it: its pull-to-refresh list,
// reuse and delegate, the taps going nowhere.
const ListKind historyCards{"history cards", R"(
PullToRefreshList {
    id: list
    signal opened(int index)
    enablePullUp: true
    reuseItems: true
    cacheBuffer: 0
    emptyView: Component { EmptyWidget {} }
    delegate: OrderTaskItem {
        id: card
        required property int index
        objectName: "orderCard" + index
        width: ListView.view.width
        showType: TaskItemShowType.Finished
        TapHandler { onTapped: list.opened(card.index) }
        onTapped: list.opened(card.index)
    }
})",
                            "OrderTaskItem { width: 390; showType: TaskItemShowType.Finished }", false};
// The board's list as RealTimeOrdersView builds it.
const ListKind boardCards{"board cards", R"(
PullToRefreshList {
    id: list
    property RealTimeOrdersController board
    enablePullUp: true
    reuseItems: true
    cacheBuffer: 0
    emptyView: Component { EmptyWidget {} }
    delegate: BoardOrderCard { width: ListView.view.width; controller: list.board }
})",
                          "BoardOrderCard { width: 390 }", true};
const ListKind plainRows{"plain rows", R"(
ListView {
    reuseItems: true
    delegate: Text { required property orderCardContent card; width: 390; height: 60; text: card.title; font.pixelSize: 16 }
})",
                         "Text { required property orderCardContent card; width: 390; height: 60; text: "
                         "card.title; font.pixelSize: 16 }",
                         false};

QByteArray listQml(const ListKind &kind)
{
    return (u"import QtQuick\nimport Station\n%1\n"_s.arg(QString::fromLatin1(kind.list))).toUtf8();
}

QByteArray cardQml(const ListKind &kind)
{
    return (u"import QtQuick\nimport Station\n%1\n"_s.arg(QString::fromLatin1(kind.card))).toUtf8();
}

struct FrameStats
{
    double meanMs = 0;
    double worstMs = 0;
    // Under the GPU scene graph: the render thread's mean time to draw a frame.
    double renderMs = 0;
    // Whether the worst frame was the jump back to the top.
    bool worstIsJump = false;
    int checked = 0;
    int stale = 0;
};
FrameStats s_history;
FrameStats s_board;
FrameStats s_plain;

// The objects main() builds that the cards read: the flag, the clock.
struct App
{
    App()
    {
        context.setEnv(&env);
        env.setVehicleEnabled(true);
        context.setTimeCenterService(&clock);
        // A clock that stands still: a card built afresh for the check shows
        // the same countdown as the card it is compared with, however long
        // the run takes (the scroll never returns to the event loop, so a
        // running clock would not tick for the cards on screen).
        const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
        clock.setClock([now] { return now; });
        clock.init();
    }

    AppContext context;
    Env env;
    TimeCenterService clock;
};

// Whether windows draw with a GPU scene graph (none asked for the software one).
[[nodiscard]] bool gpuSceneGraph()
{
    return QQuickWindow::sceneGraphBackend() != u"software"_s;
}

int channelDifference(QRgb p, QRgb q)
{
    return std::max(
        {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// Share of pixels that differ by more than a rounding between two pictures.
// With `lineTolerance` a pixel also matches the one above or below it: the
// GPU scene graph places items in single-precision floats, so that a card far
// down the list can draw a thin line one pixel row off the same card drawn at
// the top of a window of its own. Another row's texts still differ.
double differingShare(const QImage &a, const QImage &b, bool lineTolerance)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const int reach = lineTolerance ? 1 : 0;
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            int least = 255;
            for (int other = std::max(0, row - reach); other <= std::min(y.height() - 1, row + reach);
                 ++other)
                least = std::min(least, channelDifference(p[col], reinterpret_cast<const QRgb *>(
                                                                      y.constScanLine(other))[col]));
            differing += least > 24;
        }
    }
    return double(differing) / double(x.width() * x.height());
}

// Each card wholly on screen against a card built afresh for its row.
class RowCheck
{
public:
    RowCheck(QQmlEngine &engine, const ListKind &kind, TaskListModel &model, RealTimeOrdersController &board)
        : m_component(&engine), m_model(model), m_takesIndexAndBoard(kind.takesIndexAndBoard),
          m_gpu(gpuSceneGraph())
    {
        m_component.setData(cardQml(kind), QUrl(u"qrc:/bench/Card.qml"_s));
        m_board = &board;
        m_window.resize(390, 844);
        m_window.show();
    }

    [[nodiscard]] QString error() const { return m_component.errorString(); }

    // Checks the cards of `list` in `frame`, the window's last picture.
    void check(QQuickItem *list, const QImage &frame, FrameStats &stats)
    {
        const qreal contentY = list->property("contentY").toReal();
        const QRectF view(0, 0, list->width(), list->height());
        for (QQuickItem *card : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (!card->isVisible())
                continue;
            const QRectF onScreen = card->mapRectToItem(list, QRectF(0, 0, card->width(), card->height()));
            if (!view.contains(onScreen) || onScreen.height() < 1)
                continue;
            int row = -1;
            QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, card->x() + 1),
                                      Q_ARG(qreal, card->y() + 1));
            if (row < 0)
                continue;
            ++stats.checked;
            const QImage drawn = frame.copy(onScreen.toAlignedRect());
            const QImage fresh = freshCard(row, onScreen);
            if (differingShare(drawn, fresh, m_gpu) > 0.005) {
                if (stats.stale == 0) {
                    std::fprintf(stderr, "a card at %.0f (content %.0f) does not show row %d, %s\n",
                                 onScreen.y(), contentY, row,
                                 qPrintable(m_model.at(row).title.value_or(QString())));
                    const QString drawnPath = QDir::temp().filePath(u"stale-drawn.png"_s);
                    const QString freshPath = QDir::temp().filePath(u"stale-fresh.png"_s);
                    drawn.save(drawnPath);
                    fresh.save(freshPath);
                    std::fprintf(stderr, "drawn: %s, afresh: %s\n", qPrintable(drawnPath),
                                 qPrintable(freshPath));
                }
                ++stats.stale;
            }
        }
    }

private:
    // The card of `row` alone, placed on the same fraction of a pixel as on screen.
    QImage freshCard(int row, const QRectF &onScreen)
    {
        QVariantMap properties{{u"card"_s, QVariant::fromValue(m_model.card(row))}};
        if (m_takesIndexAndBoard) {
            properties.insert(u"index"_s, row);
            properties.insert(u"controller"_s, QVariant::fromValue(m_board));
        }
        std::unique_ptr<QQuickItem> card(
            qobject_cast<QQuickItem *>(m_component.createWithInitialProperties(properties)));
        if (!card) {
            std::fprintf(stderr, "%s\n", qPrintable(m_component.errorString()));
            return {};
        }
        card->setParentItem(m_window.contentItem());
        const QRect whole = onScreen.toAlignedRect();
        card->setPosition(onScreen.topLeft() - QPointF(whole.topLeft()));
        // A card that keeps a layer has it drawn in its first frame, shown from the next.
        (void)m_window.grabWindow();
        const QImage shot = m_window.grabWindow();
        card->setParentItem(nullptr);
        return shot.copy(QRect(QPoint(0, 0), whole.size()));
    }

    QQmlComponent m_component;
    TaskListModel &m_model;
    RealTimeOrdersController *m_board = nullptr;
    bool m_takesIndexAndBoard = false;
    bool m_gpu = false;
    QQuickWindow m_window;
};

// The frames of a window under the threaded render loop, each waited for
// until it is on screen: what the sync took (the GUI thread waits for it) and
// how long the render thread drew.
class GpuFrames : public QObject
{
public:
    explicit GpuFrames(QQuickWindow &window) : m_window(window)
    {
        // On the render thread.
        connect(
            &window, &QQuickWindow::beforeSynchronizing, this,
            [this] { m_syncStarted = Bench::threadCpuSeconds(); }, Qt::DirectConnection);
        connect(
            &window, &QQuickWindow::afterSynchronizing, this,
            [this] {
                m_sync = Bench::threadCpuSeconds() - m_syncStarted;
                m_renderStarted = Bench::monotonicSeconds();
            },
            Qt::DirectConnection);
        connect(
            &window, &QQuickWindow::frameSwapped, this,
            [this] {
                const double sync = m_sync;
                const double render = Bench::monotonicSeconds() - m_renderStarted;
                QMetaObject::invokeMethod(
                    this,
                    [this, sync, render] {
                        m_lastSync = sync;
                        m_lastRender = render;
                        ++m_swapped;
                        m_waiting.quit();
                    },
                    Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    // Draws what changed and returns once the frame is on screen; false when none came.
    bool next()
    {
        const int before = m_swapped;
        m_window.update();
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &m_waiting, &QEventLoop::quit);
        timeout.start(10000);
        while (m_swapped == before && timeout.isActive())
            m_waiting.exec();
        return m_swapped != before;
    }

    [[nodiscard]] double lastSync() const { return m_lastSync; }
    [[nodiscard]] double lastRender() const { return m_lastRender; }

private:
    QQuickWindow &m_window;
    QEventLoop m_waiting;
    int m_swapped = 0;
    double m_lastSync = 0;
    double m_lastRender = 0;
    // Written and read on the render thread only.
    double m_syncStarted = 0;
    double m_sync = 0;
    double m_renderStarted = 0;
};

void scroll(benchmark::State &state, const ListKind &kind, FrameStats &stats)
{
    App app;
    TaskListModel model;
    model.setTasks(boardTasks());
    // The board's cards read their tab's parts and button from an unstarted
    // board: the counter tab, with a community line and "派单".
    RealTimeOrdersController board;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    AppContext::attach(engine, &app.context);
    QQuickWindow window;
    window.resize(390, 844);
    // As the app's engine does: rows built ahead of the view are incubated
    // between frames, not inside them.
    engine.setIncubationController(window.incubationController());
    QQmlComponent component(&engine);
    component.setData(listQml(kind), QUrl(u"qrc:/bench/List.qml"_s));
    QVariantMap properties{{u"model"_s, QVariant::fromValue(&model)}, {u"width"_s, 390}, {u"height"_s, 844}};
    if (kind.takesIndexAndBoard)
        properties.insert(u"board"_s, QVariant::fromValue(&board));
    std::unique_ptr<QQuickItem> list(
        qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
    if (!list) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    RowCheck rowCheck(engine, kind, model, board);
    list->setParentItem(window.contentItem());
    const bool gpu = gpuSceneGraph();
    std::unique_ptr<GpuFrames> gpuFrames = gpu ? std::make_unique<GpuFrames>(window) : nullptr;
    window.show();
    if (gpu) {
        // The first frame (the rows on screen) once the window is shown.
        if (!gpuFrames->next()) {
            state.SkipWithError("the window drew no frame");
            return;
        }
        if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
            state.SkipWithError("the window does not draw with OpenGL");
            return;
        }
    }
    QImage lastFrame = gpu ? QImage() : window.grabWindow();

    // One frame: the list moves on by a step, or back to its top (rows coming
    // into view are built or rebound, rows that left it are released), and
    // the window draws it.
    // Under the software scene graph everything a frame costs runs on this
    // thread or its pools; under the GPU one the GUI thread's own CPU time,
    // with the sync added, for which it waits on the render thread.
    const auto now = [gpu] { return gpu ? Bench::threadCpuSeconds() : Bench::processCpuSeconds(); };
    double rendered = 0;
    int drawn = 0;
    const auto frame = [&](bool toTheTop) -> std::optional<double> {
        const double start = now();
        if (toTheTop)
            QMetaObject::invokeMethod(list.get(), "positionViewAtBeginning");
        else
            list->setProperty("contentY", list->property("contentY").toReal() + stepPoints);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (gpu) {
            if (!gpuFrames->next())
                return std::nullopt;
            rendered += gpuFrames->lastRender();
        } else {
            lastFrame = window.grabWindow();
            // What the event loop does between two frames: rows incubated ahead of the view.
            QCoreApplication::processEvents();
        }
        double seconds = now() - start + (gpu ? gpuFrames->lastSync() : 0);
        if (++drawn % checkEvery == 0) {
            // Not part of the frame, nor what it leaves for the next.
            rowCheck.check(list.get(), gpu ? window.grabWindow() : lastFrame, stats);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return seconds;
    };

    // The first pass scrolls to the end and jumps back to the top, which
    // rebinds a whole screen at once; the second goes through the same
    // positions again. A frame's worst counts only if both passes found it
    // slow, so that a frame the machine held up once is not taken for the app's.
    const int cap = Bench::frameCount(std::numeric_limits<int>::max());
    std::vector<double> first;
    std::vector<double> second;
    const auto atTheEnd = [&list] {
        const qreal bottom = list->property("contentY").toReal() + list->height();
        return bottom + stepPoints >
               list->property("originY").toReal() + list->property("contentHeight").toReal();
    };
    for (auto _ : state) {
        bool jumped = false;
        while (!jumped && int(first.size()) < cap) {
            jumped = atTheEnd();
            const std::optional<double> seconds = frame(jumped);
            if (!seconds) {
                state.SkipWithError("a frame did not come");
                return;
            }
            first.push_back(*seconds);
        }
        for (std::size_t i = 0; i < first.size(); ++i) {
            const std::optional<double> seconds = frame(jumped && i + 1 == first.size());
            if (!seconds) {
                state.SkipWithError("a frame did not come");
                return;
            }
            second.push_back(*seconds);
        }
        const double total = std::accumulate(first.begin(), first.end(), 0.0) +
                             std::accumulate(second.begin(), second.end(), 0.0);
        state.SetIterationTime(total / double(first.size() + second.size()));
    }
    double worst = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const double both = std::min(first[i], second[i]);
        if (both > worst) {
            worst = both;
            stats.worstIsJump = i + 1 == first.size();
        }
    }
    const std::size_t count = first.size() + second.size();
    stats.meanMs = (std::accumulate(first.begin(), first.end(), 0.0) +
                    std::accumulate(second.begin(), second.end(), 0.0)) /
                   double(count) * 1e3;
    stats.worstMs = worst * 1e3;
    stats.renderMs = rendered / double(count) * 1e3;
    state.counters["frames"] = double(count);
    state.counters["mean_ms"] = stats.meanMs;
    state.counters["worst_ms"] = stats.worstMs;
    if (gpu)
        state.counters["render_ms"] = stats.renderMs;
    state.counters["rows_checked"] = stats.checked;
    state.counters["rows_stale"] = stats.stale;
}

// This program again, on the X display `display`, with the OpenGL scene graph
// and the threaded render loop; its output is this run's.
int runOnGpu(const QString &display, int argc, char **argv)
{
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"QSG_RENDER_LOOP"_s, u"threaded"_s);
    environment.remove(u"QT_QUICK_BACKEND"_s);
    environment.remove(u"BENCH_GPU_DISPLAY"_s);
    child.setProcessEnvironment(environment);
    QStringList arguments{u"--gpu"_s};
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "the run under OpenGL did not end\n");
        return 1;
    }
    return child.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    // "--gpu": the child run under the OpenGL scene graph, which names its figures apart.
    const bool gpuRun = argc > 1 && std::strcmp(argv[1], "--gpu") == 0;
    if (gpuRun) {
        std::copy(argv + 2, argv + argc, argv + 1);
        --argc;
    }
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    const struct
    {
        const char *name;
        const char *gpuName;
        const ListKind *kind;
        FrameStats *stats;
    } runs[] = {{"BM_ScrollHistoryCards", "BM_ScrollHistoryCardsOnGpu", &historyCards, &s_history},
                {"BM_ScrollBoardCards", "BM_ScrollBoardCardsOnGpu", &boardCards, &s_board},
                {"BM_ScrollPlainRows", "BM_ScrollPlainRowsOnGpu", &plainRows, &s_plain}};
    for (const auto &run : runs) {
        benchmark::RegisterBenchmark(gpuRun ? run.gpuName : run.name,
                                     [run](benchmark::State &state) { scroll(state, *run.kind, *run.stats); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    std::vector<char *> benchmarkArgs(argv, argv + argc);
    int benchmarkArgc = argc;
    benchmark::Initialize(&benchmarkArgc, benchmarkArgs.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    int stale = 0;
    for (const auto &run : runs) {
        std::printf(
            "%-14s %s mean %.3f ms, worst %.2f ms (%s); cards checked against their rows: %d, wrong: %d\n",
            run.kind->name, gpuRun ? "GUI thread" : "frame", run.stats->meanMs, run.stats->worstMs,
            run.stats->worstIsJump ? "the jump to the top" : "a step", run.stats->checked, run.stats->stale);
        if (gpuRun)
            std::printf("%-14s render thread mean %.3f ms a frame\n", run.kind->name, run.stats->renderMs);
        stale += run.stats->stale;
    }
    const auto name = [gpuRun](const char *figure) { return (gpuRun ? "gui_"_ba : QByteArray()) + figure; };
    if (s_plain.meanMs > 0) {
        if (s_history.meanMs > 0)
            Bench::figure(name("history_cards_ratio").constData(), s_history.meanMs / s_plain.meanMs,
                          gpuRun ? "<= 1.6" : "<= 2.0");
        if (s_board.meanMs > 0)
            Bench::figure(name("board_cards_ratio").constData(), s_board.meanMs / s_plain.meanMs, "<= 1.6");
    }
    if (s_history.meanMs > 0 || s_board.meanMs > 0) {
        Bench::figure(gpuRun ? "gui_worst_ms" : "scroll_worst_ms",
                      std::max(s_history.worstMs, s_board.worstMs), "<= 8.3");
    }
    if (gpuRun)
        Bench::figure("render_thread_ms", std::max(s_history.renderMs, s_board.renderMs), "none");
    if (stale > 0) {
        std::printf("%d cards drew another row than the one they hold: the figures above do not count\n",
                    stale);
        return 1;
    }
    if (gpuRun)
        return 0;
    // The same scrolls under the GPU scene graph, where an X display is given.
    const QString display = qEnvironmentVariable("BENCH_GPU_DISPLAY");
    if (display.isEmpty()) {
        std::printf("no X display in BENCH_GPU_DISPLAY: the run under OpenGL is left out "
                    "(scripts/bench starts one)\n");
        return 0;
    }
    return runOnGpu(display, argc, argv);
}
