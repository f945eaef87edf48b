#include "app/modules/vehicle_control/controllers/vehicle_control_controller.h"

#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/tick_source.h"
#include "app/services/user_service.h"
#include "env.h"
#include "platform/device/app_lifecycle.h"
#include "platform/device/orientation.h"
#include "platform/mqtt/mqtt_client.h"

using namespace Qt::StringLiterals;

namespace {
// The client may still wait for the broker's last answers before its
// DISCONNECT goes out: the session's parts go once it has.
void deleteOnceDisconnected(QObject *parts, const QPointer<MqttClient> &client)
{
    if (!client || client->state() == MqttClient::State::Disconnected)
        parts->deleteLater();
    else
        QObject::connect(client, &MqttClient::disconnected, parts, &QObject::deleteLater);
}
} // namespace

VehicleControlController::VehicleControlController(QObject *parent) : PageController(parent) {}

VehicleControlController::~VehicleControlController()
{
    restrictToPortrait();
    if (!m_parts)
        return;
    // The page may close from inside one of the client's signals: the parts go later.
    QObject *parts = m_parts;
    parts->setParent(nullptr);
    if (!m_session || m_session->isClosed()) {
        deleteOnceDisconnected(parts, m_client);
        return;
    }
    // Closed from outside while driving: the session ends by itself, then goes.
    disconnect(m_session, nullptr, this, nullptr);
    connect(m_session, &RemoteControlSession::closed, parts,
            [parts, client = m_client] { deleteOnceDisconnected(parts, client); });
    m_session->close();
}

void VehicleControlController::onInit(const QVariantMap &arguments)
{
    // Vehicle ids are 64-bit: a cut one would drive another vehicle's topics.
    m_vehicleId = arguments.value(u"vehicleId"_s).toLongLong();
    Q_EMIT vehicleIdChanged();

    const std::optional<UserModel> user = userService() ? userService()->currentUser() : std::nullopt;
    const MqttLink link = m_link  ? *m_link
                          : env() ? env()->mqttLink()
                                  : MqttLink::fromBuildSettings(builtKind() == BuildKind::Development);
    MqttClient::Options options;
    if (link.username.isEmpty()) {
        // The session's token as it is at each attempt: a sign-in elsewhere
        // or a lapsed session makes the broker refuse the old one.
        options.credentials = [users = QPointer<UserService>(userService())]() -> MqttClient::Credentials {
            const std::optional<UserModel> now = users ? users->currentUser() : std::nullopt;
            if (!now || !now->id || !now->token)
                return {};
            return {QString::number(*now->id), *now->token};
        };
    }
    m_parts = new QObject(this);
    m_client = new MqttClient(link, std::move(options), m_parts);
    TickSource *ticks = m_injectedTicks ? m_injectedTicks.data() : new TimerTickSource(m_parts);
    m_session = new RemoteControlSession(m_client, ticks, {}, m_parts);
    m_session->setVehicleId(m_vehicleId);
    if (user)
        m_session->setUserId(user->id.value_or(0));
    connect(m_session, &RemoteControlSession::toast, this, [this](const QString &text) { toast(text); });
    connect(m_session, &RemoteControlSession::closed, this, [this] { close(); });
    Q_EMIT sessionChanged();

    if (appLifecycle()) {
        connect(appLifecycle(), &AppLifecycle::paused, this, &VehicleControlController::onPaused);
        connect(appLifecycle(), &AppLifecycle::resumed, this, &VehicleControlController::onResumed);
    }
    setLandscapeOrientation();
}

void VehicleControlController::startSession()
{
    if (m_sessionStarted || !m_session)
        return;
    m_sessionStarted = true;
    m_session->start();
}

void VehicleControlController::setLandscapeOrientation()
{
    if (orientation())
        orientation()->setAllowed(Orientation::LandscapeRight, Orientation::LandscapeRight);
}

void VehicleControlController::restrictToPortrait()
{
    if (orientation())
        orientation()->setAllowed(Orientation::PortraitUp);
}

void VehicleControlController::onPaused()
{
    qCInfo(lcRemote).noquote() << u"应用程序进入后台"_s;
    if (m_sessionStarted && m_session)
        m_session->stop();
    restrictToPortrait();
}

void VehicleControlController::onResumed()
{
    // Coming back always ends the page; a running session first leaves the vehicle safe.
    if (m_sessionStarted && m_session && !m_session->isClosed())
        m_session->close();
    else
        close();
}
