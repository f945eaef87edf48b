#pragma once

#include <QString>

// Where and how the MQTT client reaches its broker. The address, port and TLS
// come from build settings; the username and password only from the
// environment (STATION_MQTT_USERNAME, STATION_MQTT_PASSWORD), so that none is
// built into the app. The password is never logged.
struct MqttLink
{
    QString host;
    quint16 port = 1883;
    bool tls = false;
    // CA certificates to trust (PEM); empty trusts the system's.
    QString caFile;
    QString username;
    QString password;

    [[nodiscard]] static MqttLink fromBuildSettings();
    // "host:port", with "tls" when on; no credentials.
    [[nodiscard]] QString describe() const;
};
