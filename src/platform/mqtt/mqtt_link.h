#pragma once

#include <QString>

// Where and how the MQTT client reaches its broker. The address, port and TLS
// come from build settings. No login is built into the app: the one who uses
// the link sets it (remote driving logs in as the signed-in user), and a
// development build may bring its own from the environment
// (STATION_MQTT_USERNAME, STATION_MQTT_PASSWORD), which a production build
// ignores. The password is never logged or stored.
struct MqttLink
{
    QString host;
    quint16 port = 1883;
    bool tls = false;
    // CA certificates to trust (PEM); empty trusts the system's.
    QString caFile;
    QString username;
    QString password;
    // A development build's link: its diagnostics may name the client
    // identifier, whose random part guards a driving session's connection.
    bool development = false;

    [[nodiscard]] static MqttLink fromBuildSettings(bool development);
    // "host:port", with "tls" when on; no credentials.
    [[nodiscard]] QString describe() const;
};
