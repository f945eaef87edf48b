# Whoever reaches a plain-TCP broker can drive the vehicles: plain TCP is for a
# broker on this machine or a development build (a package name ending in
# ".dev"). Included by BuildSettings.cmake; also runs alone with cmake -P.
if(NOT STATION_PACKAGE_NAME MATCHES "\\.dev$" AND NOT STATION_MQTT_TLS
   AND NOT STATION_MQTT_HOST MATCHES "^(127\\.[0-9.]+|localhost|::1|\\[::1\\])$")
    message(FATAL_ERROR "A production build needs STATION_MQTT_TLS=ON for the MQTT broker "
                        "\"${STATION_MQTT_HOST}\" (plain TCP only for a loopback broker)")
endif()
