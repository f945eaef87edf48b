pragma ComponentBehavior: Bound
import QtQuick
import Station

// "位置详情": where the order was finished (or its own location) and its
// delivery point, joined by a line, under the white mask until the map is ready.
StationPage {
    id: root
    objectName: "orderLocationMapView"

    OrderLocationMapController {
        id: own
        navigator: Navigator; container: Container
        entryId: root.entryId
    }
    readonly property OrderLocationMapController controller: Container.put(own) as OrderLocationMapController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: "white" }

    StationTopBar {
        id: bar
        objectName: "topBar"
        width: parent.width
        title: "位置详情"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        clip: true

        MapView {
            id: map
            objectName: "map"
            tiles: MapTiles
            anchors.fill: parent
            minZoom: root.controller.map.minZoom
            maxZoom: root.controller.map.maxZoom
            myLocationEnabled: false
            rotateGesturesEnabled: true
            tiltGesturesEnabled: true
            markers: root.controller.map.markers
            polylines: root.controller.map.polylines
            onReady: controller => root.controller.onMapCreated(controller)
        }

        MapMask {
            objectName: "mapMask"
            anchors.fill: parent
            lifted: !root.controller.showMask
        }
    }
}
