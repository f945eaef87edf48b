// Frame times while scrolling a list of 1,000 order cards offscreen, beside the
// same ListView with one plain text per row. A frame moves the list by 40
// points and renders it (polish, sync, software render), so delegate creation
// of the rows that come into view is inside the frame. A frame's time is the
// CPU time of the one thread that does all of it. Reports the mean and worst
// frame of each and their ratio (target below 3). The order board's own card
// (its people, community line and button besides) is measured the same way
// (target: mean ratio below 2, worst frame under 8.3 ms).
#include "app/qml_module.h"
#include "app/app_context.h"
#include "app/data/models/task_model.h"
#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "app/services/time_center_service.h"
#include "app/widgets/task_list_model.h"
#include "env.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <numeric>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

constexpr int rows = 1000;
constexpr qreal stepPoints = 40;

// A mix of the card's variants, so that the rows differ as on a real board.
const char *const variants[] = {
    R"({"title":"鲜花订单","deliveryAddress":"幸福小区 3号楼 2单元 1201","deliveryLocation":{"lat":39.9,"lng":116.4},
        "isInner":true,"isPackaged":true,"taskStatus":0,"preDispatchType":1,"planFinishTime":%PLAN,"distance":523,
        "community":"幸福小区","taskType":1,"cargoNum":3,"cargoWeight":2,"cargoSpace":"B2"})",
    R"({"title":"已完成","deliveryAddress":"长安街 1号","planFinishTime":%PLAN,"orderFinishTime":%FINISH,"deliveryType":0,
        "riderName":"张三","vehicleName":"ZB-0012","cabinetIndex":2,"distance":1500})",
    R"({"title":"接力单","deliveryAddress":"望京 SOHO T1 一层大堂","taskType":3,"cargoNum":1,"cargoWeight":0.5,
        "planFinishTime":%PLAN,"abnormalCategory":2,"distance":88})",
    R"({"title":"装货单","deliveryAddress":"中关村大街 27号","taskType":2,"planFinishTime":%PLAN,"notAutoDispatchTo":1,
        "isInner":true,"distance":2400.5})",
};

QList<TaskModel> boardTasks()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<TaskModel> tasks;
    tasks.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        QString json = QString::fromUtf8(variants[i % std::size(variants)]);
        json.replace(u"%PLAN"_s, QString::number(now - 300 + i * 7));
        json.replace(u"%FINISH"_s, QString::number(now - 600 + i));
        tasks.append(TaskModel::fromJson(QJsonDocument::fromJson(json.toUtf8()).object()));
    }
    return tasks;
}

const QByteArray cardList = R"(
import QtQuick
import Station
ListView {
    width: 390; height: 844
    delegate: OrderTaskItem {
        width: ListView.view.width
        showType: TaskItemShowType.Finished
    }
})";

const QByteArray boardList = R"(
import QtQuick
import Station
ListView {
    id: list
    property RealTimeOrdersController board
    width: 390; height: 844
    reuseItems: true
    delegate: BoardOrderCard {
        width: list.width
        controller: list.board
    }
})";

const QByteArray textList = R"(
import QtQuick
ListView {
    width: 390; height: 844
    delegate: Text {
        required property var task
        width: ListView.view.width
        height: 60
        text: task.title
        font.pixelSize: 16
    }
})";

// CPU time of this thread (which also renders): steady on a busy machine.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct FrameStats
{
    double meanMs = 0;
    double worstMs = 0;
};
FrameStats s_cards;
FrameStats s_board;
FrameStats s_texts;

// The objects main() builds that the cards read: the flag, the clock.
struct App
{
    App()
    {
        context.setEnv(&env);
        env.setVehicleEnabled(true);
        context.setTimeCenterService(&clock);
        clock.init();
    }

    AppContext context;
    Env env;
    TimeCenterService clock;
};

void scroll(benchmark::State &state, const QByteArray &qml, FrameStats &stats)
{
    App app;
    TaskListModel model;
    model.setTasks(boardTasks());
    // The board's cards read their tab's parts and button from an unstarted
    // board: the counter tab, with a community line and "派单".
    RealTimeOrdersController board;
    QVariantMap initial{{u"model"_s, QVariant::fromValue(&model)}};
    if (qml.contains("RealTimeOrdersController"))
        initial.insert(u"board"_s, QVariant::fromValue(&board));
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    AppContext::attach(engine, &app.context);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(u"qrc:/bench/List.qml"_s));
    std::unique_ptr<QQuickItem> list(
        qobject_cast<QQuickItem *>(component.createWithInitialProperties(initial)));
    if (!list) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(390, 844);
    list->setParentItem(window.contentItem());
    window.show();
    window.grabWindow(); // first frame: the rows on screen

    std::vector<double> frames;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        const qreal end = list->property("contentHeight").toReal() - list->height();
        qreal y = list->property("contentY").toReal() + stepPoints;
        if (y > end)
            y = 0;                        // back to the top: the list rebuilds the first rows
        list->setProperty("contentY", y); // builds the rows that come into view
        // Rows that left the view are deleted later: that is part of the frame too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(window.grabWindow());
        const double seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
    }
    stats.meanMs = std::accumulate(frames.begin(), frames.end(), 0.0) / double(frames.size()) * 1e3;
    stats.worstMs = *std::max_element(frames.begin(), frames.end()) * 1e3;
    state.counters["mean_ms"] = stats.meanMs;
    state.counters["worst_ms"] = stats.worstMs;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    // Enough frames to scroll the whole card list (about 130 points a card) once;
    // BENCH_FRAMES sets fewer, for a profiler.
    const int frames = qEnvironmentVariableIntValue("BENCH_FRAMES") > 0
                           ? qEnvironmentVariableIntValue("BENCH_FRAMES")
                           : 3500;
    benchmark::RegisterBenchmark("BM_ScrollOrderCards",
                                 [](benchmark::State &state) { scroll(state, cardList, s_cards); })
        ->UseManualTime()
        ->Iterations(frames)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScrollBoardCards",
                                 [](benchmark::State &state) { scroll(state, boardList, s_board); })
        ->UseManualTime()
        ->Iterations(frames)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScrollPlainTexts",
                                 [](benchmark::State &state) { scroll(state, textList, s_texts); })
        ->UseManualTime()
        ->Iterations(frames)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_cards.meanMs > 0 && s_texts.meanMs > 0) {
        std::printf("order cards / plain texts: mean %.2f, worst %.2f (target below 3)\n",
                    s_cards.meanMs / s_texts.meanMs, s_cards.worstMs / s_texts.worstMs);
    }
    if (s_board.meanMs > 0 && s_texts.meanMs > 0) {
        std::printf(
            "board cards / plain texts: mean %.2f (target below 2), worst frame %.1f ms (target under 8.3)\n",
            s_board.meanMs / s_texts.meanMs, s_board.worstMs);
    }
    return 0;
}
