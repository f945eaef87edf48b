# A production build (a package name not ending in ".dev") talks to its API
# host, update server and crash server over https only: a session token, a
# login code, an update offer or a crash report (with the user's tags and the
# last messages) must not cross the network in the clear. An empty crash DSN
# sends nothing. Included by BuildSettings.cmake; also runs alone with cmake -P.
if(NOT STATION_PACKAGE_NAME MATCHES "\\.dev$")
    set(https_settings STATION_API_HOST_PROD STATION_UPDATE_SERVER)
    if(NOT "${STATION_SENTRY_DSN_PROD}" STREQUAL "")
        list(APPEND https_settings STATION_SENTRY_DSN_PROD)
    endif()
    foreach(setting IN LISTS https_settings)
        if(NOT "${${setting}}" MATCHES "^https://")
            message(FATAL_ERROR "A production build needs an https ${setting} (it is \"${${setting}}\")")
        endif()
    endforeach()
endif()
