# A production build (a package name not ending in ".dev") talks to its API
# host, update server, crash server and tile server over https only: a
# session token, a login code, an update offer, a crash report (with the
# user's tags and the last messages) or the streets a manager looks at must
# not cross the network in the clear. An empty crash DSN sends nothing; an
# empty tile template fetches nothing (plain ground). Included by
# BuildSettings.cmake; also runs alone with cmake -P.
if(NOT STATION_PACKAGE_NAME MATCHES "\\.dev$")
    set(https_settings STATION_API_HOST_PROD STATION_UPDATE_SERVER)
    foreach(optional IN ITEMS STATION_SENTRY_DSN_PROD STATION_MAP_TILE_URL_PROD)
        if(NOT "${${optional}}" STREQUAL "")
            list(APPEND https_settings ${optional})
        endif()
    endforeach()
    foreach(setting IN LISTS https_settings)
        if(NOT "${${setting}}" MATCHES "^https://")
            message(FATAL_ERROR "A production build needs an https ${setting} (it is \"${${setting}}\")")
        endif()
    endforeach()
endif()
