/*
 * One QML singleton per shared app object: a macro generates a foreign gadget for each type, and
 * the engine calls that gadget's create(), which fetches the object from the AppContext attached
 * to that engine instead of building a new one.
 */
#pragma once

// QML's singletons that are the app's shared objects: each hands out the
// member of the AppContext attached to the engine (AppContext::attach), which
// keeps ownership. A foreign wrapper is needed because Qt 6.4 default-constructs
// a singleton type that has a default constructor and ignores its create().

#include "app/app_context.h"
#include "app/modules/shared/url_util.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/services/session.h"
#include "app/services/socket_io_service.h"
#include "app/services/time_center_service.h"
#include "app/services/user_service.h"
#include "app/utils/api_client.h"
#include "app/utils/common_util.h"
#include "app/utils/jpush_util.h"
#include "env.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/app_lifecycle.h"
#include "platform/device/orientation.h"
#include "platform/device/photo_album.h"
#include "platform/device/shake_detector.h"
#include "platform/device/status_bar.h"
#include "platform/device/text_settings.h"
#include "platform/launcher/launcher.h"
#include "platform/map/map_tiles.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace QmlSingletons {
// The getter is a pointer to a const AppContext member returning T *, so T is deduced from it;
// each macro use below must name a getter of exactly that shape.
template<typename T> T *instance(QQmlEngine *engine, T *(AppContext::*getter)() const)
{
    // AppContext::of may return null when no context was attached to this engine; the result is
    // then nullptr without calling the getter.
    const AppContext *context = AppContext::of(engine);
    T *member = context ? (context->*getter)() : nullptr;
    // CppOwnership stops the JS garbage collector from deleting an object the context owns, even
    // when no C++ pointer in QML's view refers to it; a null member is returned as is, without
    // touching ownership.
    if (member)
        QJSEngine::setObjectOwnership(member, QJSEngine::CppOwnership);
    return member;
}
} // namespace QmlSingletons

// The generated Type##Qml gadget carries QML_FOREIGN(Type), so QML sees Type itself, under its own
// name, as the singleton, while the static create() on the gadget is the factory the engine uses,
// once per engine.
#define STATION_CONTEXT_SINGLETON(Type, getter)                                                              \
    struct Type##Qml                                                                                         \
    {                                                                                                        \
        Q_GADGET                                                                                             \
        QML_FOREIGN(Type)                                                                                    \
        QML_NAMED_ELEMENT(Type)                                                                              \
        QML_SINGLETON                                                                                        \
    public:                                                                                                  \
        static Type *create(QQmlEngine *engine, QJSEngine *)                                                 \
        {                                                                                                    \
            return QmlSingletons::instance(engine, &AppContext::getter);                                     \
        }                                                                                                    \
    };

// Each line registers one shared object under its class name; a type listed here needs a matching
// AppContext getter, and the #undef below keeps the macro local to this header.
STATION_CONTEXT_SINGLETON(Navigator, navigator)
STATION_CONTEXT_SINGLETON(Container, container)
STATION_CONTEXT_SINGLETON(Env, env)
STATION_CONTEXT_SINGLETON(ApiClient, apiClient)
STATION_CONTEXT_SINGLETON(Session, session)
STATION_CONTEXT_SINGLETON(CommonUtil, commonUtil)
STATION_CONTEXT_SINGLETON(UserService, userService)
STATION_CONTEXT_SINGLETON(SocketIoService, socketIoService)
STATION_CONTEXT_SINGLETON(TimeCenterService, timeCenterService)
STATION_CONTEXT_SINGLETON(JpushUtil, jpushUtil)
STATION_CONTEXT_SINGLETON(UrlUtil, urlUtil)
STATION_CONTEXT_SINGLETON(Orientation, orientation)
STATION_CONTEXT_SINGLETON(StatusBar, statusBar)
STATION_CONTEXT_SINGLETON(TextSettings, textSettings)
STATION_CONTEXT_SINGLETON(Launcher, launcher)
STATION_CONTEXT_SINGLETON(CrashReporter, crashReporter)
STATION_CONTEXT_SINGLETON(ShakeDetector, shakeDetector)
STATION_CONTEXT_SINGLETON(PhotoAlbum, photoAlbum)
STATION_CONTEXT_SINGLETON(AppLifecycle, appLifecycle)
STATION_CONTEXT_SINGLETON(MapTiles, mapTiles)

#undef STATION_CONTEXT_SINGLETON
