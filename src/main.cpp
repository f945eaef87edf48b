// The entry point: the app's objects are built by AppRoot, the composition
// root, and the start-up sequence opens the window.
#include "app/app_root.h"
#include "app/qml_module.h"
#include "app/self_test.h"
#include "build_config.h"
#include "platform/device/process_memory.h"

#include <QGuiApplication>
#include <QQuickStyle>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    ProcessMemory::returnLargeBlocks();
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    QGuiApplication::setApplicationName(u"station_master"_s);
    QGuiApplication::setApplicationVersion(QString::fromUtf8(BuildConfig::appVersion));
    QGuiApplication::setApplicationDisplayName(u"岚犇站长"_s);
    QQuickStyle::setStyle(u"Basic"_s);

    const SelfTest::Options selfTest = SelfTest::Options::fromArguments(app.arguments());
    AppRoot::Options options;
    options.apiHost = selfTest.apiHost;
    AppRoot root(options);
    SelfTest check(root, selfTest);
    root.start();
    return app.exec();
}
