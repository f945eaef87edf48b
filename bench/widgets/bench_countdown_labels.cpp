// Process CPU time of a window showing 200 countdown labels driven by the
// app's clock, against the same window with 200 static texts and the clock
// stopped, ten seconds each (BENCH_SECONDS for another length). Figure:
// label_update_us, the CPU time of one label's update (each label changes once
// a second), the clock's own ticks included (goal at most 30 us).
#include "app/qml_module.h"
#include "app/app_context.h"
#include "app/services/time_center_service.h"
#include "common/figures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

constexpr int labelCount = 200;

const QByteArray labels = R"(
import QtQuick
import Station
Flow {
    width: 390
    Repeater {
        model: %1
        CommonCountdownView {
            required property int index
            endTime: Math.floor(Date.now() / 1000) + 30 + index
            prefix: "剩余"
            overtimePrefix: "超时"
        }
    }
})";

const QByteArray texts = R"(
import QtQuick
Flow {
    width: 390
    Repeater {
        model: %1
        Text {
            required property int index
            text: "剩余" + (index % 60) + "秒"
            font.pixelSize: 14
        }
    }
})";

double run(QQmlEngine &engine, const QByteArray &qml, int seconds, const char *name)
{
    QQmlComponent component(&engine);
    component.setData(QString::fromUtf8(qml).arg(labelCount).toUtf8(), QUrl(u"qrc:/bench/Window.qml"_s));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    if (!root) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(component.errorString()));
        return -1;
    }
    QQuickWindow window;
    window.resize(390, 844);
    root->setParentItem(window.contentItem());
    window.show();

    const double start = Bench::processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = Bench::processCpuSeconds() - start;
    std::printf("%-22s %6.2f s CPU over %5.2f s\n", name, cpu, wall.elapsed() / 1000.0);
    return cpu;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    // Not from the arguments: scripts/bench hands its own to every benchmark.
    const int asked = qEnvironmentVariableIntValue("BENCH_SECONDS");
    const int seconds = asked > 0 ? asked : 10;

    AppContext context;
    TimeCenterService clock;
    context.setTimeCenterService(&clock);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    AppContext::attach(engine, &context);

    // The reference: the same window of texts with no clock at all.
    const double staticCpu = run(engine, texts, seconds, "200 static texts");
    clock.runTimer();
    const double labelCpu = run(engine, labels, seconds, "200 countdown labels");
    if (staticCpu < 0 || labelCpu < 0)
        return 1;
    const double updates = double(labelCount) * seconds;
    std::printf("labels / static texts: %.2f x the CPU time\n", staticCpu > 0 ? labelCpu / staticCpu : 0.0);
    Bench::figure("label_update_us", (labelCpu - staticCpu) / updates * 1e6, "<= 30", 1);
    return 0;
}
