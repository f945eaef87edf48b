# A production build (a package name not ending in ".dev") talks to its API
# host and update server over https only: a session token, a login code or an
# update offer must not cross the network in the clear. Included by
# BuildSettings.cmake; also runs alone with cmake -P.
if(NOT STATION_PACKAGE_NAME MATCHES "\\.dev$")
    foreach(setting IN ITEMS STATION_API_HOST_PROD STATION_UPDATE_SERVER)
        if(NOT "${${setting}}" MATCHES "^https://")
            message(FATAL_ERROR "A production build needs an https ${setting} (it is \"${${setting}}\")")
        endif()
    endforeach()
endif()
