# The cabinet value compiled into this build (STATION_CABINET_VALUE): the
# value of the build's kind (a package name ending in ".dev" is development),
# six digits. A production build without one would draw no offline code, so
# it does not configure. Included by BuildSettings.cmake; also runs alone
# with cmake -P.
if(STATION_PACKAGE_NAME MATCHES "\\.dev$")
    set(cabinet_setting STATION_CABINET_VALUE_DEV)
    set(cabinet_required FALSE)
else()
    set(cabinet_setting STATION_CABINET_VALUE_PROD)
    set(cabinet_required TRUE)
endif()
set(STATION_CABINET_VALUE "${${cabinet_setting}}")
if(STATION_CABINET_VALUE STREQUAL "")
    if(cabinet_required)
        message(FATAL_ERROR "A production build needs ${cabinet_setting}, the six-digit cabinet value "
                            "shared with the vehicles' cabinets (-D${cabinet_setting}=...)")
    endif()
elseif(NOT STATION_CABINET_VALUE MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9]$")
    message(FATAL_ERROR "${cabinet_setting} must be six digits")
endif()
