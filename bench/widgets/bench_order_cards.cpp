// Frame times while scrolling 1,000 orders offscreen in three lists that
// reuse their delegates: the history list's order cards (the list and
// delegate the app ships), the board's cards (people, community line and
// button besides) and, as the reference, one plain text per row. A frame moves the list by 40 points and
// renders the window (polish, sync, software render, grab), so that the rows coming into view are built or
// rebound inside the frame; its time is the CPU time of the whole process. Figures: history_cards_ratio and
// board_cards_ratio, each list's mean frame / the plain rows' (goals at most 2.0 and 1.6), and
// scroll_worst_ms, the worst frame of either card list (goal at most 8.3 ms).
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
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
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
const ListKind boardCards{"board cards", R"(
ListView {
    id: list
    property RealTimeOrdersController board
    reuseItems: true
    delegate: BoardOrderCard { width: 390; controller: list.board }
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

// Share of pixels that differ by more than a rounding between two pictures.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int diff =
                std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                          std::abs(qBlue(p[col]) - qBlue(q[col]))});
            differing += diff > 24;
        }
    }
    return double(differing) / double(x.width() * x.height());
}

// Each card wholly on screen against a card built afresh for its row.
class RowCheck
{
public:
    RowCheck(QQmlEngine &engine, const ListKind &kind, TaskListModel &model, RealTimeOrdersController &board)
        : m_component(&engine), m_model(model), m_takesIndexAndBoard(kind.takesIndexAndBoard)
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
            if (differingShare(drawn, fresh) > 0.005) {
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
    QQuickWindow m_window;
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
    QQuickWindow window;
    window.resize(390, 844);
    list->setParentItem(window.contentItem());
    window.show();
    window.grabWindow(); // first frame: the rows on screen

    std::vector<double> frames;
    for (auto _ : state) {
        const double start = Bench::processCpuSeconds();
        const qreal end = list->property("contentHeight").toReal() - list->height();
        qreal y = list->property("contentY").toReal() + stepPoints;
        if (y > end)
            y = 0;                        // back to the top: the list rebuilds the first rows
        list->setProperty("contentY", y); // builds or rebinds the rows that come into view
        // Rows that left the view are released later: that is part of the frame too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QImage frame = window.grabWindow();
        const double seconds = Bench::processCpuSeconds() - start;
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        if (frames.size() % checkEvery == 0) {
            state.PauseTiming();
            rowCheck.check(list.get(), frame, stats);
            state.ResumeTiming();
        }
    }
    stats.meanMs = std::accumulate(frames.begin(), frames.end(), 0.0) / double(frames.size()) * 1e3;
    stats.worstMs = *std::max_element(frames.begin(), frames.end()) * 1e3;
    state.counters["mean_ms"] = stats.meanMs;
    state.counters["worst_ms"] = stats.worstMs;
    state.counters["rows_checked"] = stats.checked;
    state.counters["rows_stale"] = stats.stale;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    // Enough frames to scroll the whole card list (about 130 points a card) once.
    const int frames = Bench::frameCount(3500);
    const struct
    {
        const char *name;
        const ListKind *kind;
        FrameStats *stats;
    } runs[] = {{"BM_ScrollHistoryCards", &historyCards, &s_history},
                {"BM_ScrollBoardCards", &boardCards, &s_board},
                {"BM_ScrollPlainRows", &plainRows, &s_plain}};
    for (const auto &run : runs) {
        benchmark::RegisterBenchmark(run.name,
                                     [run](benchmark::State &state) { scroll(state, *run.kind, *run.stats); })
            ->UseManualTime()
            ->Iterations(frames)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    int stale = 0;
    for (const auto &run : runs) {
        std::printf("%-14s mean %.3f ms, worst %.2f ms; cards checked against their rows: %d, wrong: %d\n",
                    run.kind->name, run.stats->meanMs, run.stats->worstMs, run.stats->checked,
                    run.stats->stale);
        stale += run.stats->stale;
    }
    if (s_plain.meanMs > 0) {
        if (s_history.meanMs > 0)
            Bench::figure("history_cards_ratio", s_history.meanMs / s_plain.meanMs, "<= 2.0");
        if (s_board.meanMs > 0)
            Bench::figure("board_cards_ratio", s_board.meanMs / s_plain.meanMs, "<= 1.6");
    }
    if (s_history.meanMs > 0 || s_board.meanMs > 0)
        Bench::figure("scroll_worst_ms", std::max(s_history.worstMs, s_board.worstMs), "<= 8.3");
    if (stale > 0) {
        std::printf("%d cards drew another row than the one they hold: the figures above do not count\n",
                    stale);
        return 1;
    }
    return 0;
}
