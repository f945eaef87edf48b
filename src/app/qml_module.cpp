/*
 * An empty function; calling it makes programs link and load this library.
 */
#include "app/qml_module.h"

void QmlModule::ensureLoaded() {}
