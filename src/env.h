#pragma once

#include "platform/mqtt/mqtt_link.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

enum class BuildKind { Development, Production };

// Development when the package name ends with ".dev" (case-sensitive), else production.
[[nodiscard]] BuildKind buildKindFor(const QString &packageName);
// The kind of this build, from the package name it was built with.
[[nodiscard]] BuildKind builtKind();
[[nodiscard]] QString apiHostFor(BuildKind kind);
[[nodiscard]] QString sentryDsnFor(BuildKind kind);
[[nodiscard]] QString pushAppKeyFor(BuildKind kind);

// The process-wide values many pages read: the API base URL and whether the
// vehicle features are on. One instance, built by the composition root.
class Env : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString apiHost READ apiHost WRITE setApiHost NOTIFY apiHostChanged)
    Q_PROPERTY(
        bool isVehicleEnabled READ isVehicleEnabled WRITE setVehicleEnabled NOTIFY isVehicleEnabledChanged)

public:
    explicit Env(QObject *parent = nullptr);

    // Sets the API host; without an argument, the production base URL.
    void setEnv(const QString &host = apiHostFor(BuildKind::Production));

    [[nodiscard]] QString apiHost() const { return m_apiHost; }
    void setApiHost(const QString &host);

    [[nodiscard]] bool isVehicleEnabled() const { return m_vehicleEnabled; }
    void setVehicleEnabled(bool enabled);

    // The MQTT broker of remote driving: the build settings' unless replaced
    // (a stand-in's broker on a free port).
    [[nodiscard]] MqttLink mqttLink() const { return m_mqttLink; }
    void setMqttLink(const MqttLink &link) { m_mqttLink = link; }

Q_SIGNALS:
    void apiHostChanged();
    void isVehicleEnabledChanged();

private:
    QString m_apiHost = apiHostFor(BuildKind::Production);
    // Off until a signed-in user turns it on (splash decision or login).
    bool m_vehicleEnabled = false;
    MqttLink m_mqttLink;
};
