// Not a bound-component file: the sheet's grab area is built by SnappingSheet's own Loader.
import QtQuick
import Station

// One vehicle of the vehicle manager: the map with the vehicle, its target and
// route, the arrival bar, and the sheet with plan, power, door and remote driving.
StationPage {
    id: root
    objectName: "thirdVehicleInfoView"

    ThirdVehicleInfoController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        userService: UserService
        entryId: root.entryId
    }
    readonly property ThirdVehicleInfoController controller: Container.put(own) as ThirdVehicleInfoController
    Component.onCompleted: controller.start(root.arguments)

    MapView {
        id: map
        objectName: "vehicleMap"
        tiles: MapTiles
        anchors.fill: parent
        minZoom: root.controller.map.minZoom
        maxZoom: root.controller.map.maxZoom
        rotateGesturesEnabled: false
        tiltGesturesEnabled: false
        myLocationEnabled: true
        myLocationIcon: UIUtil.assetUrl("assets/images/st_master_avatar.svg").toString()
        markers: root.controller.map.markers
        polylines: root.controller.map.polylines
        // The scale bar and the credit ride above the sheet, which lies under the top bar, and
        // stay under the top bar and the arrival bar.
        ornamentBottomInset: height - sheet.y - sheet.sheetTop
        ornamentTopInset: arrival.visible ? arrival.y + arrival.height : appBar.height
        onReady: (controller) => root.controller.onMapCreated(controller)
        onMyLocationChanged: (location) => root.controller.onLocationChanged(location)
        onMyLocationLost: root.controller.onLocationLost()
    }

    StationTopBar {
        id: appBar
        width: parent.width
        title: root.controller.title
        titleName: "infoTitle"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()

        TopBarIcon {
            objectName: "lockIcon"
            anchors.right: parent.right
            anchors.rightMargin: 4
            icon: "assets/svg/lock_icon.svg"
            onTapped: root.controller.goPassword()
        }
    }

    Rectangle {
        id: arrival
        objectName: "arrivalBar"
        anchors.top: appBar.bottom
        width: parent.width
        height: 40
        visible: root.controller.arriveTime !== ""
        color: "#CCFFFFFF"
        // The station's name is the server's: plain text, never markup.
        Row {
            objectName: "arrivalText"
            anchors.centerIn: parent
            Text {
                textFormat: Text.PlainText
                text: "预计"
                color: Theme.text
                font.pixelSize: 16 * TextScale.factor
            }
            Text {
                objectName: "arrivalTime"
                textFormat: Text.PlainText
                text: root.controller.arriveTime
                color: Theme.warning
                font.pixelSize: 16 * TextScale.factor
            }
            Text {
                objectName: "arrivalTarget"
                textFormat: Text.PlainText
                text: "到达 " + root.controller.targetName
                color: Theme.text
                font.pixelSize: 16 * TextScale.factor
            }
        }
    }

    SnappingSheet {
        id: sheet
        objectName: "vehicleSheet"
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        positions: [0.6, 1.0]
        snapping: false
        grabbingHeight: 24
        grabbing: Component {
            Rectangle {
                color: "white"
                radius: 12
                Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 4
                    radius: 2
                    color: Theme.border
                }
            }
        }

        VehicleInfoSheetContent {
            anchors.fill: parent
            controller: root.controller
        }
    }
}
