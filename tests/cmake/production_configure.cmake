# Configures the project as a production build in a scratch folder with
# VALUE as its SETTING (a crash DSN, a tile template) and expects the
# configure to stop with the https check's message for that setting. Run
# with cmake -DSOURCE_DIR=... -DSCRATCH=... -DSETTING=... -DVALUE=... -P.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" -G Ninja
            -DSTATION_PACKAGE_NAME=com.station.master
            -DSTATION_API_HOST_PROD=https://api.example.com
            -DSTATION_UPDATE_SERVER=https://update.example.com
            -DSTATION_CABINET_VALUE_PROD=123456
            -D${SETTING}=${VALUE}
            -DSTATION_BUILD_TESTS=OFF -DSTATION_BUILD_BENCH=OFF
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
file(REMOVE_RECURSE "${SCRATCH}")
if(result EQUAL 0)
    message(FATAL_ERROR "the production configure with ${SETTING} \"${VALUE}\" succeeded")
endif()
if(NOT output MATCHES "needs an https ${SETTING}")
    message(FATAL_ERROR "the production configure failed for another reason:\n${output}")
endif()
message(STATUS "refused: ${SETTING} ${VALUE}")
