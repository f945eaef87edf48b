pragma ComponentBehavior: Bound
import QtQuick
import Station

// The vehicle sheet: name, work state and battery, dispatch state, and one
// block per cabinet with its door button and capacity stepper.
Flickable {
    id: root

    required property VehicleDetailController controller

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

        Item {
            width: parent.width
            height: 32
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24; height: 24
                    source: UIUtil.assetUrl("assets/images/vehicle_icon.png")
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "vehicleName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controller.shortName
                    color: Theme.text
                    font.pixelSize: 17 * TextScale.factor
                }
                WorkTagWithCount {
                    anchors.verticalCenter: parent.verticalCenter
                    workingState: root.controller.workingState
                    workingStateTime: root.controller.workingStateTime
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22; height: 12
                    sourceSize: Qt.size(66, 36)
                    source: UIUtil.assetUrl(VehicleDisplay.getBatteryVAssetImage(root.controller.battery))
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "batteryText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controller.battery + "%"
                    color: Theme.primary
                    font.pixelSize: 14 * TextScale.factor
                }
            }
        }

        Row {
            spacing: 10
            Text { textFormat: Text.PlainText; text: "派单状态"; color: Theme.textHint; font.pixelSize: 14 * TextScale.factor }
            Text {
                textFormat: Text.PlainText
                objectName: "dispatchState"
                text: root.controller.dispatchStateName
                color: Theme.text
                font.pixelSize: 14 * TextScale.factor
            }
        }

        Repeater {
            model: root.controller.cabinets
            delegate: Rectangle {
                id: block
                required property vehicleCabinetRow modelData
                required property int index
                readonly property int capacity: block.modelData.capacity
                objectName: "cabinet" + block.index
                width: column.width
                height: 84
                radius: 8
                color: Theme.sheetFill

                Row {
                    x: 12; y: 12
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        text: "货箱" + (block.modelData.cabinetIndex + 1)
                        color: Theme.text
                        font.pixelSize: 15 * TextScale.factor
                    }
                    LockTag { anchors.verticalCenter: parent.verticalCenter; locked: block.modelData.locked }
                }
                Rectangle {
                    objectName: "openCabinet"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    y: 8
                    width: 60; height: 28; radius: 14
                    color: Theme.primary
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "开启"; color: "white"; font.pixelSize: 13 * TextScale.factor }
                    TapHandler { onTapped: root.controller.openCabinet(block.modelData.cabinetIndex) }
                }
                Text {
                    x: 12; y: 50
                    textFormat: Text.StyledText
                    text: "已装<font color='#0855F2'>" + Number(block.modelData.loaded)
                          + "</font> 单  /  最大容量<font color='#0855F2'>" + Number(block.capacity) + "</font>"
                    color: Theme.text
                    font.pixelSize: 14 * TextScale.factor
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    y: 46
                    spacing: 10
                    Image {
                        objectName: "reduce"
                        readonly property bool active: block.capacity >= 2
                        width: 24; height: 24
                        sourceSize: Qt.size(72, 72)
                        source: UIUtil.assetUrl(active ? "assets/vehicle_detail/del.svg"
                                                       : "assets/vehicle_detail/del_grey.svg")
                        TapHandler { onTapped: if (parent.active) root.controller.reduceMaxTakeCount(block.index) }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "capacity"
                        anchors.verticalCenter: parent.verticalCenter
                        text: block.capacity
                        color: Theme.text
                        font.pixelSize: 15 * TextScale.factor
                    }
                    Image {
                        objectName: "add"
                        readonly property bool active: block.capacity < 20
                        width: 24; height: 24
                        sourceSize: Qt.size(72, 72)
                        source: UIUtil.assetUrl(active ? "assets/vehicle_detail/add.svg"
                                                       : "assets/vehicle_detail/add_grey.svg")
                        TapHandler { onTapped: if (parent.active) root.controller.addMaxTakeCount(block.index) }
                    }
                }
            }
        }
    }
}
