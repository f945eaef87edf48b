# What a build with Qt for iOS needs; it cannot be built or tested on Linux.
# Qt for iOS links statically: the app library is static, and the plugins a
# static Qt does not pull in by itself are named here. The tests, benchmarks
# and the vehicle stand-in are desktop programs.
set(STATION_STATIC_CORE ON CACHE BOOL "Build the app library static (platforms without shared libraries)" FORCE)
set(STATION_BUILD_TESTS OFF CACHE BOOL "Build the test programs" FORCE)
set(STATION_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
set(STATION_IOS_TEAM "" CACHE STRING "Apple development team that signs the iOS bundle")

# The app bundle: its identifier is the package name, so a development build
# (".dev") and a production build install side by side, each with its own
# keychain access group for the session token.
function(station_ios_bundle target)
    set(STATION_BUNDLE_IDENTIFIER "${STATION_PACKAGE_NAME}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/ios/station_master.entitlements.in
                   ${CMAKE_CURRENT_BINARY_DIR}/station_master.entitlements @ONLY)
    set_target_properties(${target} PROPERTIES
        MACOSX_BUNDLE TRUE
        MACOSX_BUNDLE_GUI_IDENTIFIER "${STATION_BUNDLE_IDENTIFIER}"
        MACOSX_BUNDLE_BUNDLE_NAME "岚犇站长"
        MACOSX_BUNDLE_SHORT_VERSION_STRING "${STATION_APP_VERSION}"
        MACOSX_BUNDLE_BUNDLE_VERSION "${STATION_BUILD_NUMBER}"
        MACOSX_BUNDLE_INFO_PLIST ${PROJECT_SOURCE_DIR}/cmake/ios/Info.plist.in
        XCODE_ATTRIBUTE_PRODUCT_BUNDLE_IDENTIFIER "${STATION_BUNDLE_IDENTIFIER}"
        XCODE_ATTRIBUTE_CODE_SIGN_ENTITLEMENTS ${CMAKE_CURRENT_BINARY_DIR}/station_master.entitlements
        XCODE_ATTRIBUTE_TARGETED_DEVICE_FAMILY "1")
    if(STATION_IOS_TEAM)
        set_target_properties(${target} PROPERTIES XCODE_ATTRIBUTE_DEVELOPMENT_TEAM "${STATION_IOS_TEAM}")
    endif()
    # The image cache's index, the pictures the app shows, the phone's position.
    qt_import_plugins(${target}
        INCLUDE Qt6::QSQLiteDriverPlugin Qt6::QJpegPlugin Qt6::QGifPlugin Qt6::QSvgPlugin
                Qt6::QGeoPositionInfoSourceFactoryCLPlugin)
endfunction()
