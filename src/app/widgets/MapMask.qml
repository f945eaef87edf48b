pragma ComponentBehavior: Bound
import QtQuick
import Station

// The white cover of a map page: it hides the map until 500 ms after the map
// reports that it is ready, so that the first frames are not seen. It takes
// the touches meant for the map while it covers it. A page that decides
// itself when to lift it binds `lifted` instead of setting `map`.
Rectangle {
    id: root

    property MapView map: null
    property int delay: 500
    property bool lifted: false

    visible: !lifted
    color: "white"

    function startLifting(): void {
        if (!lifted && !liftTimer.running)
            liftTimer.start()
    }

    onMapChanged: {
        if (map && map.isReady)
            startLifting()
    }
    Component.onCompleted: {
        if (map && map.isReady)
            startLifting()
    }

    Connections {
        target: root.map
        function onReady(controller: MapController): void {
            root.startLifting()
        }
    }

    Timer {
        id: liftTimer
        interval: root.delay
        onTriggered: root.lifted = true
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.visible
    }
}
