pragma ComponentBehavior: Bound
import QtQuick
import Station

// What the vehicle page's sheet holds: the legend, the plan card, the power,
// cabinet and remote-driving rows. It scrolls within the part the sheet shows.
Flickable {
    id: root

    required property ThirdVehicleInfoController controller
    readonly property vehicleSummary vehicle: controller.vehicle
    readonly property int stationCount: controller.stations.length

    contentHeight: column.height + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Rectangle {
        width: root.width
        height: Math.max(root.height, root.contentHeight)
        color: "white"
    }

    Column {
        id: column
        x: 15
        width: root.width - 30
        spacing: 12

        // Legend and refresh.
        Item {
            width: parent.width
            height: 40
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: legend.implicitWidth + 16
                height: 28
                radius: 4
                color: "#FFF5F6F8"
                Row {
                    id: legend
                    anchors.centerIn: parent
                    spacing: 4
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18; height: 18
                        sourceSize: Qt.size(54, 54)
                        source: UIUtil.assetUrl("assets/images/vehicle_marker.svg")
                    }
                    Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "车辆"; font.pixelSize: 13 * TextScale.factor; color: Theme.text }
                    Item { width: 8; height: 1 }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18; height: 18
                        sourceSize: Qt.size(54, 54)
                        source: UIUtil.assetUrl("assets/images/st_master_avatar.svg")
                    }
                    Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "自己"; font.pixelSize: 13 * TextScale.factor; color: Theme.text }
                }
            }
            Image {
                objectName: "refreshButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 40; height: 40
                fillMode: Image.Pad
                sourceSize: Qt.size(24, 24)
                source: UIUtil.assetUrl("assets/svg/refresh_map.svg")
                TapHandler { onTapped: root.controller.getData(true) }
            }
        }

        // Plan card.
        Rectangle {
            width: parent.width
            height: planColumn.height + 20
            radius: 8
            color: Theme.sheetFill
            Column {
                id: planColumn
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 0

                Repeater {
                    objectName: "stationRows"
                    model: root.controller.stationsExpanded ? root.stationCount : Math.min(root.stationCount, 1)
                    delegate: Item {
                        id: stop
                        required property int index
                        readonly property travelStopRow station: root.controller.stations[index]
                        readonly property bool finished: station.finished
                        readonly property color tone: finished ? Theme.muted : Theme.stopAhead
                        objectName: "stationRow" + index
                        width: planColumn.width
                        height: 36
                        Rectangle {
                            visible: stop.index > 0
                            x: 5.25; width: 1.5; height: parent.height / 2
                            color: stop.tone
                        }
                        Rectangle {
                            visible: stop.index < root.stationCount - 1
                                     && (root.controller.stationsExpanded || root.stationCount === 1)
                            x: 5.25; y: parent.height / 2; width: 1.5; height: parent.height / 2
                            color: stop.tone
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12; height: 12; radius: 6
                            color: stop.finished ? "white" : stop.tone
                            border.width: 2
                            border.color: stop.tone
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "stationName"
                            x: 22
                            width: parent.width - 22 - count.width - 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: stop.station.named ? stop.station.name : "未命名站点"
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 15 * TextScale.factor
                            color: stop.finished ? Theme.textHint : Theme.text
                        }
                        Text {
                            id: count
                            textFormat: Text.PlainText
                            objectName: "stationCount"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: stop.station.counted
                            text: stop.station.counted ? stop.station.count + "件" : ""
                            font.pixelSize: 14 * TextScale.factor
                            color: Theme.text
                        }
                    }
                }

                Item {
                    objectName: "stationsToggle"
                    visible: root.stationCount >= 2
                    width: parent.width
                    height: root.stationCount >= 2 ? 30 : 0
                    Row {
                        anchors.centerIn: parent
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            objectName: "stationsToggleText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.controller.stationsExpanded ? "收起"
                                  : "展开还有" + (root.stationCount - 1) + "个站点"
                            font.pixelSize: 13 * TextScale.factor
                            color: Theme.textHint
                        }
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14; height: 14
                            sourceSize: Qt.size(42, 42)
                            source: UIUtil.assetUrl(root.controller.stationsExpanded ? "assets/svg/arrow_up.svg"
                                                                                   : "assets/svg/arrow_down.svg")
                        }
                    }
                    TapHandler { onTapped: root.controller.toggleStations() }
                }

                Item {
                    width: parent.width
                    height: 44
                    Row {
                        objectName: "routeAction"
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18; height: 18
                            sourceSize: Qt.size(54, 54)
                            source: UIUtil.assetUrl("assets/svg/add_icon.svg")
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "routeActionText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.stationCount < 2 ? "路线" : "修改途经点"
                            font.pixelSize: 15 * TextScale.factor
                            color: Theme.primary
                        }
                        TapHandler { onTapped: root.controller.goMultiStationTaskEdit() }
                    }
                    Rectangle {
                        objectName: "planButton"
                        readonly property color tone: root.controller.planStart ? Theme.warning : Theme.primary
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 70; height: 32; radius: 16
                        color: tone
                        Text {
                            textFormat: Text.PlainText
                            objectName: "planButtonText"
                            anchors.centerIn: parent
                            text: root.controller.planStart ? "取消" : "选择"
                            color: "white"
                            font.pixelSize: 15 * TextScale.factor
                        }
                        TapHandler { onTapped: root.controller.startPlan() }
                    }
                }
            }
        }

        // Power.
        Item {
            width: parent.width
            height: 44
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 21.5; height: 11.5
                    sourceSize: Qt.size(65, 35)
                    source: UIUtil.assetUrl(root.vehicle.batteryIcon)
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "infoBatteryText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.vehicle.batteryText
                    color: Theme.primary
                    font.pixelSize: 15 * TextScale.factor
                }
                PowerTag {
                    objectName: "infoPowerTag"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.controller.openStatus >= 0
                    status: Math.max(0, root.controller.openStatus)
                }
            }
            Rectangle {
                objectName: "powerButton"
                visible: root.controller.openStatus >= 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 83; height: 38; radius: 19
                color: UIUtil.getColorsWithOpenStatus(Math.max(0, root.controller.openStatus)).buttonBackground
                PowerButtonContent {
                    anchors.centerIn: parent
                    status: Math.max(0, root.controller.openStatus)
                }
                TapHandler { onTapped: root.controller.changeVehiclePowerStatus() }
            }
        }

        // Cabinet door.
        Item {
            width: parent.width
            height: 44
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22; height: 22
                    sourceSize: Qt.size(66, 66)
                    source: UIUtil.assetUrl("assets/svg/cabinet_icon.svg")
                }
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "箱门"; font.pixelSize: 15 * TextScale.factor; color: Theme.text }
                CabinetTag {
                    objectName: "infoCabinetTag"
                    anchors.verticalCenter: parent.verticalCenter
                    cabinetClosed: root.vehicle.cabinetLocked
                }
            }
            VehicleInfoPillButton {
                objectName: "cabinetButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "开门"
                onTapped: root.controller.cabinetOpen()
            }
        }

        // Remote driving.
        Item {
            width: parent.width
            height: 44
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22; height: 22
                    sourceSize: Qt.size(66, 66)
                    source: UIUtil.assetUrl("assets/svg/control_icon.svg")
                }
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "遥控"; font.pixelSize: 15 * TextScale.factor; color: Theme.text }
            }
            VehicleInfoPillButton {
                objectName: "controlButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "遥控"
                onTapped: root.controller.goControl()
            }
        }
    }
}
