#pragma once

#include "app/modules/shared/page_controller.h"
#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/tick_source.h"
#include "app/services/user_service.h"
#include "env.h"
#include "platform/device/app_lifecycle.h"
#include "platform/device/orientation.h"
#include "platform/mqtt/mqtt_client.h"
#include "platform/mqtt/mqtt_link.h"

#include <QPointer>

#include <optional>

// The remote-driving page: landscape while it is open, one MQTT client and
// one session with the vehicle, started when the panel is first shown. The
// page closes when the session is over; pausing the app asks the session to
// exit and turns the screen upright, coming back closes the page.
//
// A page that leaves while the session still runs (closed from outside) hands
// the session over to finish on its own: the vehicle still gets its exit
// command and the safety-on pair.
//
// The broker knows the signed-in user: the login is the user's id with the
// session token as its password (held in memory only), read again before
// every connection attempt, unless the link already brings a login of its
// own (a desktop build's environment). The app's pause and resume reach the
// session only through this page.
class VehicleControlController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    Q_PROPERTY(Env *env READ env WRITE setEnv NOTIFY servicesChanged)
    Q_PROPERTY(Orientation *orientation READ orientation WRITE setOrientation NOTIFY servicesChanged)
    Q_PROPERTY(AppLifecycle *appLifecycle READ appLifecycle WRITE setAppLifecycle NOTIFY servicesChanged)
    Q_PROPERTY(qint64 vehicleId READ vehicleId NOTIFY vehicleIdChanged)
    Q_PROPERTY(RemoteControlSession *session READ session NOTIFY sessionChanged)

public:
    explicit VehicleControlController(QObject *parent = nullptr);
    ~VehicleControlController() override;

    // Before start(): the broker (else the build's) and the tick source
    // (else a 100 ms timer, owned from then on).
    void setLink(const MqttLink &link) { m_link = link; }
    void setTickSource(TickSource *ticks) { m_injectedTicks = ticks; }

    [[nodiscard]] qint64 vehicleId() const { return m_vehicleId; }
    [[nodiscard]] RemoteControlSession *session() const { return m_session; }
    [[nodiscard]] MqttClient *client() const { return m_client; }

    // The panel is on screen: the session starts (once).
    Q_INVOKABLE void startSession();

Q_SIGNALS:
    void vehicleIdChanged();
    void sessionChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    // After the page's first frame: landscape again.
    void onReady() override { setLandscapeOrientation(); }

private:
    void setLandscapeOrientation();
    void restrictToPortrait();
    void onPaused();
    void onResumed();

    qint64 m_vehicleId = 0;
    std::optional<MqttLink> m_link;
    QPointer<TickSource> m_injectedTicks;
    // The session's parts, kept together so that they can outlive the page.
    QPointer<QObject> m_parts;
    QPointer<MqttClient> m_client;
    QPointer<RemoteControlSession> m_session;
    bool m_sessionStarted = false;

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(Env, env, setEnv)
    STATION_SERVICE(Orientation, orientation, setOrientation)
    STATION_SERVICE(AppLifecycle, appLifecycle, setAppLifecycle)
};
