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
#include "platform/native_bridge/native_bridge.h"
#include "platform/network/reachability.h"
#include "platform/push/push_client.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/secure_store.h"

#include <QMetaProperty>
#include <QNetworkAccessManager>
#include <QQmlEngine>

namespace {
constexpr auto contextProperty = "stationAppContext";
}

AppContext::AppContext(QObject *parent) : QObject(parent) {}

AppContext::~AppContext() = default;

void AppContext::attach(QQmlEngine &engine, AppContext *context)
{
    engine.setProperty(contextProperty, QVariant::fromValue<QObject *>(context));
}

AppContext *AppContext::of(const QQmlEngine *engine)
{
    return engine ? qobject_cast<AppContext *>(engine->property(contextProperty).value<QObject *>())
                  : nullptr;
}

QObject *AppContext::memberOfType(const QMetaObject *type) const
{
    const QObject *members[] = {
        m_env,          m_navigator,       m_container,         m_network,       m_apiClient,
        m_session,      m_crashReporter,   m_orientation,       m_keyValueStore, m_secureStore,
        m_userService,  m_socketIoService, m_timeCenterService, m_nativeBridge,  m_pushClient,
        m_jpushUtil,    m_audioSession,    m_launcher,          m_urlUtil,       m_statusBar,
        m_photoAlbum,   m_shakeDetector,   m_commonUtil,        m_reachability,  m_textSettings,
        m_appLifecycle,
    };
    for (const QObject *member : members) {
        if (member && member->metaObject()->inherits(type))
            return const_cast<QObject *>(member);
    }
    return nullptr;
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
        if (property.read(object).value<QObject *>())
            continue;
        // A QObject subclass pointer has the QObject's address (single inheritance).
        if (QObject *member = memberOfType(type.metaObject()))
            property.write(object, QVariant(type, &member));
    }
}
