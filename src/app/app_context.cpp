/*
 * Keeps the shared services as member pointers, lets a QML engine find one context through a
 * dynamic property, and fills the service properties of new objects. attach() must run on an
 * engine before of() can return its context. wire() gives each still-null writable QObject-pointer
 * property the first member, in STATION_APP_SERVICES order, whose class is that type or derives
 * from it.
 */
#include "app_context.h"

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
#include "platform/audio/audio_session.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/app_lifecycle.h"
#include "platform/device/orientation.h"
#include "platform/device/photo_album.h"
#include "platform/device/shake_detector.h"
#include "platform/device/status_bar.h"
#include "platform/device/text_settings.h"
#include "platform/launcher/launcher.h"
#include "platform/map/map_tiles.h"
#include "platform/native_bridge/native_bridge.h"
#include "platform/network/reachability.h"
#include "platform/push/push_client.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/secure_store.h"

#include <QMetaProperty>
#include <QNetworkAccessManager>
#include <QQmlEngine>

namespace {
// Name of the dynamic property on the engine that attach() writes and of() reads.
constexpr auto contextProperty = "stationAppContext";
}

AppContext::AppContext(QObject *parent) : QObject(parent) {}

AppContext::~AppContext() = default;

void AppContext::attach(QQmlEngine &engine, AppContext *context)
{
    // Stored as a plain QObject pointer; a second attach on the same engine replaces the first.
    engine.setProperty(contextProperty, QVariant::fromValue<QObject *>(context));
}

AppContext *AppContext::of(const QQmlEngine *engine)
{
    // Null when the engine is null or nothing was attached, since value<QObject *>() of an invalid
    // variant is null.
    return engine ? qobject_cast<AppContext *>(engine->property(contextProperty).value<QObject *>())
                  : nullptr;
}

QObject *AppContext::memberOfType(const QMetaObject *type) const
{
#define STATION_SERVICE_OBJECT(Type, name, setter) static_cast<const QObject *>(m_##name),
    const QObject *members[] = {STATION_APP_SERVICES(STATION_SERVICE_OBJECT)};
#undef STATION_SERVICE_OBJECT
    for (const QObject *member : members) {
        // The first match in list order wins, so when two services share a base class a property
        // of that base gets the earlier one; null members are skipped.
        if (member && member->metaObject()->inherits(type))
            return const_cast<QObject *>(member);
    }
    return nullptr;
}

void AppContext::copyServicesFrom(const AppContext &other)
{
// Assigns the pointers directly, not through the setters.
#define STATION_COPY_SERVICE(Type, name, setter) m_##name = other.m_##name;
    STATION_APP_SERVICES(STATION_COPY_SERVICE)
#undef STATION_COPY_SERVICE
}

void AppContext::wire(QObject *object) const
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QMetaType type = property.metaType();
        if (!property.isWritable() || !(type.flags() & QMetaType::PointerToQObject) || !type.metaObject())
            continue;
        // A property already holding an object keeps it, so a caller's own choice survives.
        if (property.read(object).value<QObject *>())
            continue;
        // A QObject subclass pointer has the QObject's address (single inheritance).
        if (QObject *member = memberOfType(type.metaObject()))
            property.write(object, QVariant(type, &member));
    }
}
