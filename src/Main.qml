pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// The app shell: the window, the text-scale clamp, the loading-overlay host and
// the navigator's stack, drawn from the outside in.
ApplicationWindow {
    id: root

    readonly property int portraitWidth: 390
    readonly property int portraitHeight: 844
    // Draws the safe-area insets a desktop build stands in for (STATION_SAFE_AREA) as grey bands.
    property bool showsSafeArea: SafeArea.simulated

    title: "岚犇站长"
    visible: true
    width: Orientation.landscape ? portraitHeight : portraitWidth
    height: Orientation.landscape ? portraitWidth : portraitHeight
    color: Theme.background

    MaxScaleTextWidget {
        id: textScale
        objectName: "maxScaleTextWidget"
        anchors.fill: parent
        maxScale: 1.0
        settings: TextSettings

        LoadingOverlayHost {
            id: overlayHost
            objectName: "loadingOverlayHost"
            anchors.fill: parent

            PageStack {
                objectName: "pageStack"
                anchors.fill: parent
            }
        }
    }

    SafeAreaBands {
        objectName: "safeAreaBands"
        anchors.fill: parent
        visible: root.showsSafeArea
    }
}
