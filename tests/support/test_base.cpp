/*
 * Prepares each test process: it sets a fixed application name and QStandardPaths test mode, so
 * writable locations point at test folders, and then empties four of them so no data is left over
 * from an earlier run.
 */
#include "app/qml_module.h"
#include "support/test_base.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

void TestBase::prepare()
{
    // The name is set before writableLocation is queried, because the paths derive from it.
    QCoreApplication::setApplicationName(u"station_master_test"_s);
    QStandardPaths::setTestModeEnabled(true);
    QmlModule::ensureLoaded();
    for (auto location : {QStandardPaths::AppDataLocation, QStandardPaths::DocumentsLocation,
                          QStandardPaths::CacheLocation, QStandardPaths::AppConfigLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
}
