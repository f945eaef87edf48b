# Each kind's base map names a datum the map knows and whole tile levels, the
# lowest not above the highest; the generated header takes the datum as a flag.
# Included by BuildSettings.cmake.
foreach(kind IN ITEMS DEV PROD)
    set(datum "${STATION_MAP_TILE_DATUM_${kind}}")
    if(datum STREQUAL "GCJ02")
        set(STATION_MAP_TILE_GCJ02_${kind} true)
    elseif(datum STREQUAL "WGS84")
        set(STATION_MAP_TILE_GCJ02_${kind} false)
    else()
        message(FATAL_ERROR "STATION_MAP_TILE_DATUM_${kind} is WGS84 or GCJ02 (it is \"${datum}\")")
    endif()
    set(lowest "${STATION_MAP_TILE_MIN_ZOOM_${kind}}")
    set(highest "${STATION_MAP_TILE_MAX_ZOOM_${kind}}")
    if(NOT lowest MATCHES "^[0-9]+$" OR NOT highest MATCHES "^[0-9]+$" OR lowest GREATER highest
       OR highest GREATER 24)
        message(FATAL_ERROR "The tile levels of ${kind} are whole numbers from 0 to 24, the lowest first "
                            "(they are ${lowest} and ${highest})")
    endif()
endforeach()
