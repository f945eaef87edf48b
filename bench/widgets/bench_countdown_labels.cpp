// Process CPU time of a window showing 200 countdown labels driven by the app's
// clock, against the same window with 200 static texts, ten seconds each. The
// labels follow the clock's once-a-second value, so the ratio stays low (target
// below 1.5) although the clock itself ticks every millisecond in both runs.
#include "app/qml_module.h"
#include "app/app_context.h"
#include "app/services/time_center_service.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

const QByteArray labels = R"(
import QtQuick
import Station
Flow {
    width: 390
    Repeater {
        model: 200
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
        model: 200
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
    component.setData(qml, QUrl(u"qrc:/bench/Window.qml"_s));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    if (!root) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(component.errorString()));
        return -1;
    }
    QQuickWindow window;
    window.resize(390, 844);
    root->setParentItem(window.contentItem());
    window.show();

    const double start = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = processCpuSeconds() - start;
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
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 10;

    AppContext context;
    TimeCenterService clock;
    context.setTimeCenterService(&clock);
    clock.runTimer();

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    AppContext::attach(engine, &context);

    const double staticCpu = run(engine, texts, seconds, "200 static texts");
    const double labelCpu = run(engine, labels, seconds, "200 countdown labels");
    if (staticCpu <= 0 || labelCpu < 0)
        return 1;
    const double ratio = labelCpu / staticCpu;
    std::printf("ratio %.2f (target below 1.5)\n", ratio);
    return ratio < 1.5 ? 0 : 2;
}
