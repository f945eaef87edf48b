// Not a bound-component file: the sheet's grab area is built by SnappingSheet's own Loader.
import QtQuick
import Station

// One of the station's vehicles: the map with its butlers, plan and route,
// the departure, return and dispatch-wait strips, and the cabinet sheet.
StationPage {
    id: root
    objectName: "vehicleDetailView"

    VehicleDetailController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property VehicleDetailController controller: Container.put(own) as VehicleDetailController
    Component.onCompleted: controller.start(root.arguments)

    readonly property int nowSecond: Math.floor(TimeCenterService.currentSecondMs / 1000)
    readonly property bool waiting: root.controller.waitingEndTime > TimeCenterService.currentSecondMs / 1000

    Rectangle { anchors.fill: parent; color: "white" }

    StationTopBar {
        id: bar
        objectName: "topBar"
        width: parent.width
        title: "车辆详情"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()

        Text {
            textFormat: Text.PlainText
            objectName: "workingSwitch"
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller.switchText
            color: Theme.primary
            font.pixelSize: 16 * TextScale.factor
            TapHandler { onTapped: root.controller.toggleVehicleWorkingState() }
        }
    }

    Item {
        id: body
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
            rotateGesturesEnabled: false
            tiltGesturesEnabled: false
            markers: root.controller.map.markers
            polylines: root.controller.map.polylines
            // The scale bar and the credit ride above the sheet, and stay under the strips.
            ornamentBottomInset: height - sheet.sheetTop
            ornamentTopInset: Math.max(depart.visible ? depart.height : 0, back.visible ? back.height : 0,
                                       waitingStrip.visible ? waitingStrip.height : 0)
            onReady: controller => root.controller.onMapCreated(controller)
            onMarkerTapped: markerId => root.controller.onMarkerTapped(markerId)
        }

        VehicleTimeStrip {
            id: depart
            objectName: "departStrip"
            width: parent.width
            visible: root.controller.departTime > 0 && !root.waiting
            icon: "assets/vehicle_detail/clock_time_icon.svg"
            label: "待出发 "
            labelColor: Theme.primary
            endTime: root.controller.departTime
            onFinish: root.controller.onCountdownFinished()
        }

        VehicleTimeStrip {
            id: back
            objectName: "returnStrip"
            width: parent.width
            visible: root.controller.returningTime > 0 && !root.waiting
            icon: "assets/vehicle_detail/return_time_icon.svg"
            label: "待返回 "
            labelColor: "#FF01B556"
            endTime: root.controller.returningTime
            onFinish: root.controller.onCountdownFinished()
        }

        Rectangle {
            id: waitingStrip
            objectName: "waitingStrip"
            width: parent.width
            height: 44
            visible: root.waiting
            color: "white"
            Row {
                objectName: "waitingText"
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    textFormat: Text.PlainText
                    text: "车辆剩余派单时间   "
                    color: Theme.text
                    font.pixelSize: 14 * TextScale.factor
                }
                Text {
                    textFormat: Text.PlainText
                    text: root.controller.waitingText(root.controller.waitingEndTime - root.nowSecond)
                    color: "#FFF44336"
                    font.pixelSize: 14 * TextScale.factor
                }
            }
            Rectangle {
                objectName: "finishDispatch"
                anchors.right: parent.right
                anchors.rightMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                width: 80
                height: 28
                radius: 14
                color: Theme.primary
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "结束派单"; color: "white"; font.pixelSize: 13 * TextScale.factor }
                TapHandler { onTapped: root.controller.finishDispatch() }
            }
        }

        MapMask {
            objectName: "mapMask"
            anchors.fill: parent
            lifted: !root.controller.showMask
        }

        SnappingSheet {
            id: sheet
            objectName: "vehicleSheet"
            anchors.fill: parent
            // The stops are parts of the page below the top bar, above the home indicator.
            positions: [0.36, 0.6, 0.85]
            curves: [{ type: Easing.OutExpo, duration: 1000 }, { type: Easing.OutElastic, duration: 1750 },
                     { type: Easing.OutBounce, duration: 1000 }]
            initialIndex: 0
            initialCurve: ({ type: Easing.OutSine, duration: 250 })
            grabbingHeight: 65
            grabbing: Component {
                Rectangle {
                    color: "white"
                    radius: 12
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 8
                        width: 36; height: 4; radius: 2
                        color: Theme.border
                    }
                    Row {
                        x: 15
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 10; height: 10; radius: 5; color: "#FFEE792F" }
                        Text { textFormat: Text.PlainText; text: "站点"; font.pixelSize: 13 * TextScale.factor; color: Theme.text }
                        Item { width: 8; height: 1 }
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 10; height: 10; radius: 5; color: Theme.primary }
                        Text { textFormat: Text.PlainText; text: "送货"; font.pixelSize: 13 * TextScale.factor; color: Theme.text }
                    }
                    Image {
                        objectName: "refreshButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 5
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40; height: 40
                        fillMode: Image.Pad
                        sourceSize: Qt.size(24, 24)
                        source: UIUtil.assetUrl("assets/svg/refresh_map.svg")
                        TapHandler { onTapped: root.controller.refresh() }
                    }
                }
            }

            VehicleDetailSheetContent {
                anchors.fill: parent
                controller: root.controller
            }
        }
    }
}
