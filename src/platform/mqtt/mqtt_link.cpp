/*
 * Builds the broker link from compiled settings and formats it for logs; the login comes from the
 * environment only in a development build.
 */
#include "platform/mqtt/mqtt_link.h"

#include "build_config.h"

using namespace Qt::StringLiterals;

MqttLink MqttLink::fromBuildSettings(bool development)
{
    MqttLink link;
    link.host = QString::fromUtf8(BuildConfig::mqttHost);
    link.port = quint16(BuildConfig::mqttPort);
    link.tls = BuildConfig::mqttTls;
    link.caFile = QString::fromUtf8(BuildConfig::mqttCaFile);
    link.development = development;
    // Whoever sets the environment of a production app must not choose its broker login.
    if (development) {
        link.username = qEnvironmentVariable("STATION_MQTT_USERNAME");
        link.password = qEnvironmentVariable("STATION_MQTT_PASSWORD");
    }
    return link;
}

QString MqttLink::describe() const
{
    // For example, host "localhost", port 8883 with TLS gives "localhost:8883 (tls)".
    return u"%1:%2%3"_s.arg(host).arg(port).arg(tls ? u" (tls)"_s : QString());
}
