pragma ComponentBehavior: Bound
import QtQuick
import Station

// "收货地址定位纠偏": the map opens on the delivery point; dragging it keeps the
// marker at the centre, and "确认位置" sends the point under the marker.
StationPage {
    id: root
    objectName: "correctLocationView"

    CorrectLocationController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property CorrectLocationController controller: Container.put(own) as CorrectLocationController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: "white" }

    StationTopBar {
        id: bar
        objectName: "topBar"
        width: parent.width
        title: "收货地址定位纠偏"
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
            onCameraMoveEnded: position => root.controller.onCameraMovedEnd(position)
        }

        Rectangle {
            objectName: "dragHint"
            width: parent.width
            height: 30
            color: Qt.rgba(1, 0.6, 0, 0.6)

            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                spacing: 6
                TintedSvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    source: "assets/svg/speaker.svg"
                    color: "white"
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "拖动地图更新定位点"
                    color: "white"
                    font.pixelSize: 13 * TextScale.factor
                }
            }
        }

        MapMask {
            objectName: "mapMask"
            anchors.fill: parent
            lifted: !root.controller.showMask
        }

        Rectangle {
            objectName: "confirmLocation"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 60
            width: 200
            height: 44
            radius: 22
            color: Theme.primary

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "确认位置"
                color: "white"
                font.pixelSize: 16 * TextScale.factor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.controller.submitLocation()
            }
        }
    }
}
