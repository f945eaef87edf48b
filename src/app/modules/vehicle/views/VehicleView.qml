import QtQuick
import Station

// The station's vehicles, working and resting.
StationPage {
    id: root

    VehicleController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService
        entryId: root.entryId
    }
    readonly property VehicleController controller: Container.put(own) as VehicleController
    Component.onCompleted: controller.start(root.arguments)

    StatusListPage {
        anchors.fill: parent
        listController: root.controller
        row: Component {
            Item {
                id: row
                property vehicleRow record
                property int index
                objectName: "row" + index
                height: card.height + 1

                Rectangle {
                    id: card
                    width: parent.width
                    height: content.height + 30
                    color: "white"

                    TapHandler { onTapped: root.controller.openDetail(row.index) }

                    Column {
                        id: content
                        x: 15
                        y: 15
                        width: parent.width - 30 - 24
                        spacing: 8

                        Item {
                            width: parent.width
                            height: 24
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                Image {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 22
                                    height: 18
                                    sourceSize: Qt.size(66, 54)
                                    source: UIUtil.assetUrl("assets/images/vehicle_icon.svg")
                                }
                                Item { width: 5; height: 1 }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "vehicleName"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.record.shortName
                                    color: Theme.text
                                    font.pixelSize: 17 * TextScale.factor
                                }
                                Item { width: 8; height: 1 }
                                WorkTagWithCount {
                                    objectName: "workTag"
                                    anchors.verticalCenter: parent.verticalCenter
                                    workingState: row.record.workingState
                                    workingStateTime: row.record.workingStateTime
                                }
                            }
                            Row {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6.5
                                Image {
                                    objectName: "batteryIcon"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 21.5
                                    height: 11.5
                                    sourceSize: Qt.size(65, 35)
                                    source: UIUtil.assetUrl(row.record.batteryIcon)
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "batteryText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.record.batteryText
                                    color: Theme.primary
                                    font.pixelSize: 14 * TextScale.factor
                                }
                            }
                        }

                        // Whole-pixel lines: a half-point border loses its right edge on the
                        // software renderer and its dividers under OpenGL.
                        Rectangle {
                            objectName: "countBox"
                            width: parent.width
                            height: 36
                            radius: 4
                            border.width: 1
                            border.color: Theme.border
                            Row {
                                anchors.fill: parent
                                Repeater {
                                    model: 3
                                    delegate: Item {
                                        id: counter
                                        required property int index
                                        readonly property string label: ["待装车 ", "已装车 ", "带单量"][index]
                                        readonly property int count: [row.record.unloadOrderCount,
                                                                      row.record.loadedOrderCount,
                                                                      row.record.maxOrderCount][index]
                                        width: parent.width / 3
                                        height: parent.height
                                        Rectangle {
                                            visible: counter.index > 0
                                            width: 1
                                            height: parent.height - 16
                                            anchors.verticalCenter: parent.verticalCenter
                                            color: Theme.border
                                        }
                                        Row {
                                            anchors.centerIn: parent
                                            Text {
                                                textFormat: Text.PlainText
                                                text: counter.label + " "
                                                color: Theme.primary
                                                font.pixelSize: 14 * TextScale.factor
                                            }
                                            Text {
                                                textFormat: Text.PlainText
                                                text: String(counter.count)
                                                color: "#FFFF8A00"
                                                font.pixelSize: 14 * TextScale.factor
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Image {
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        sourceSize: Qt.size(48, 48)
                        source: UIUtil.assetUrl("assets/svg/arrow_forward_ios_rounded.svg")
                    }
                }
            }
        }
    }
}
