# Build settings compiled into build_config.h. Development values point at the
# local stand-in server; production values are placeholders a release build
# overrides on the command line (-DSTATION_API_HOST_PROD=...). No real secret
# lives in this file.

set(STATION_PACKAGE_NAME "com.station.master.dev" CACHE STRING
    "Application package name; a name ending in \".dev\" makes a development build")
set(STATION_APP_VERSION "1.0.0" CACHE STRING "Application version shown to users and sent to the server")
set(STATION_BUILD_NUMBER "1" CACHE STRING "Build number")

set(STATION_API_HOST_DEV "http://127.0.0.1:3000" CACHE STRING "API base URL of development builds")
set(STATION_API_HOST_PROD "https://api.example.invalid" CACHE STRING "API base URL of production builds")

# The stand-in accepts crash reports at this DSN's path (a development build
# on this machine follows the stand-in's port); the key is none of a real server's.
set(STATION_SENTRY_DSN_DEV "http://standin@127.0.0.1:3000/1" CACHE STRING
    "Crash-report DSN of development builds (empty: nothing is sent)")
set(STATION_SENTRY_DSN_PROD "" CACHE STRING
    "Crash-report DSN of production builds, https only (empty: nothing is sent)")

set(STATION_PUSH_APP_KEY_DEV "" CACHE STRING "Push service app key of development builds")
set(STATION_PUSH_APP_KEY_PROD "" CACHE STRING "Push service app key of production builds")

set(STATION_MAP_KEY_IOS_DEV "" CACHE STRING "Map SDK key of development builds")
set(STATION_MAP_KEY_ANDROID_DEV "" CACHE STRING "Second map SDK key of development builds")
set(STATION_MAP_KEY_IOS_PROD "" CACHE STRING "Map SDK key of production builds")
set(STATION_MAP_KEY_ANDROID_PROD "" CACHE STRING "Second map SDK key of production builds")

# The maps' base layer: a raster tile server's address template ({z}, {x}, {y},
# and {s} for one of the comma-separated subdomains), the levels it serves, the
# datum it draws in (WGS84, as most tile servers, or GCJ02) and its credit. The
# development kind's is the stand-in's; an empty template draws plain ground.
set(STATION_MAP_TILE_URL_DEV "http://127.0.0.1:3000/tiles/{z}/{x}/{y}.png" CACHE STRING
    "Tile address template of development builds (empty: plain ground)")
set(STATION_MAP_TILE_SUBDOMAINS_DEV "" CACHE STRING "Subdomains {s} stands for in development builds, comma-separated")
set(STATION_MAP_TILE_MIN_ZOOM_DEV "10" CACHE STRING "Lowest tile level of development builds")
set(STATION_MAP_TILE_MAX_ZOOM_DEV "19" CACHE STRING "Highest tile level of development builds")
set(STATION_MAP_TILE_DATUM_DEV "WGS84" CACHE STRING "Datum the tiles of development builds are drawn in (WGS84 or GCJ02)")
set(STATION_MAP_TILE_ATTRIBUTION_DEV "演示底图 · 虚构街区" CACHE STRING "Credit shown on the maps of development builds")
set(STATION_MAP_TILE_URL_PROD "" CACHE STRING "Tile address template of production builds (empty: plain ground)")
set(STATION_MAP_TILE_SUBDOMAINS_PROD "" CACHE STRING "Subdomains {s} stands for in production builds, comma-separated")
set(STATION_MAP_TILE_MIN_ZOOM_PROD "3" CACHE STRING "Lowest tile level of production builds")
set(STATION_MAP_TILE_MAX_ZOOM_PROD "18" CACHE STRING "Highest tile level of production builds")
set(STATION_MAP_TILE_DATUM_PROD "WGS84" CACHE STRING "Datum the tiles of production builds are drawn in (WGS84 or GCJ02)")
set(STATION_MAP_TILE_ATTRIBUTION_PROD "" CACHE STRING "Credit shown on the maps of production builds")

set(STATION_UPDATE_SERVER "http://127.0.0.1:3000/update" CACHE STRING "Base URL of the update server")
set(STATION_BUNDLE_ID "com.station.master" CACHE STRING "Production bundle identifier the settings page asks the update server about")
set(STATION_MQTT_HOST "127.0.0.1" CACHE STRING "MQTT broker host")
set(STATION_MQTT_PORT "1883" CACHE STRING "MQTT broker port")
option(STATION_MQTT_TLS "Reach the MQTT broker over TLS" OFF)
set(STATION_MQTT_CA_FILE "" CACHE STRING "CA certificates (PEM) the MQTT client trusts; empty trusts the system's")
set(STATION_PRIVACY_HOST "privacy.example.invalid" CACHE STRING "Host serving the privacy policy and user agreement")

# The cabinet value of each kind. The development one is made up and shared by
# the stand-in's cabinets (tools/standin/data/vehicle_detail.json), so that a
# development build draws an offline code; production has no committed value
# and refuses to configure without one (CabinetValueCheck.cmake).
set(STATION_CABINET_VALUE_DEV "739152" CACHE STRING
    "Six-digit cabinet value of development builds, shared with the stand-in's cabinets")
set(STATION_CABINET_VALUE_PROD "" CACHE STRING
    "Six-digit cabinet value of production builds, shared with the vehicles' cabinets")

# The development page offers this server, then the development and the production API hosts.
set(STATION_DEV_LAN_HOST "http://192.168.1.10:6500" CACHE STRING "The developers' local-network server, offered first by the development page")
set(STATION_DEV_PROXY "" CACHE STRING "HTTP proxy (host:port) offered by the development page")

include(${CMAKE_CURRENT_LIST_DIR}/CabinetValueCheck.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/MqttLinkCheck.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/HttpsCheck.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/MapTileCheck.cmake)
if(STATION_MQTT_TLS)
    set(STATION_MQTT_TLS_VALUE true)
else()
    set(STATION_MQTT_TLS_VALUE false)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_config.h.in
               ${CMAKE_BINARY_DIR}/generated/build_config.h @ONLY)
