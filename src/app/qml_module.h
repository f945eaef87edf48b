#pragma once

// Makes the app's QML module ("Station") available to a program's engines.
// A shared app library registers its types and resources when it is loaded,
// and a program that never calls into it would not load it (the linker drops
// unused libraries): every program calls QmlModule::ensureLoaded() once. A
// static app library carries a static plugin that one translation unit per
// program imports with STATION_IMPORT_QML_MODULE().
namespace QmlModule {
void ensureLoaded();
} // namespace QmlModule

#ifdef STATION_STATIC_CORE
#include <QtQml/qqmlextensionplugin.h>
#define STATION_IMPORT_QML_MODULE() Q_IMPORT_QML_PLUGIN(StationPlugin)
#else
#define STATION_IMPORT_QML_MODULE()
#endif
