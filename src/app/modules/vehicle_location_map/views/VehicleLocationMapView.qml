import QtQuick
import Station

// "车辆位置详情": one point close up, under the white mask until the map is ready.
StationPage {
    id: root
    objectName: "vehicleLocationMapView"

    VehicleLocationMapController {
        id: own
        navigator: Navigator; container: Container
        entryId: root.entryId
    }
    readonly property VehicleLocationMapController controller: Container.put(own) as VehicleLocationMapController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: "white" }

    StationTopBar {
        id: bar
        objectName: "topBar"
        width: parent.width
        title: "车辆位置详情"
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
            onReady: controller => root.controller.onMapCreated(controller)
            onCameraMoved: position => root.controller.onCameraMoved(position)
        }

        MapMask {
            objectName: "mapMask"
            anchors.fill: parent
            lifted: !root.controller.showMask
        }
    }
}
