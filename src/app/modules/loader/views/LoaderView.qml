import QtQuick
import Station

// The loaders of the station, working and resting, in the server's order.
StationPage {
    id: root

    LoaderController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService; urlUtil: UrlUtil
        entryId: root.entryId
    }
    readonly property LoaderController controller: Container.put(own) as LoaderController
    Component.onCompleted: controller.start(root.arguments)

    StatusListPage {
        anchors.fill: parent
        listController: root.controller
        row: Component {
            Item {
                id: row
                property workerCard record
                property int index
                objectName: "row" + index
                height: 63

                Rectangle {
                    x: 15
                    y: 8
                    width: parent.width - 30
                    height: 55
                    color: "white"

                    TapHandler { onTapped: root.controller.openDetail(row.index) }

                    Row {
                        x: 15
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            objectName: "loaderName"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.record.name
                            color: Theme.text
                            font.pixelSize: 17 * TextScale.factor
                        }
                        WorkTagWithCount {
                            anchors.verticalCenter: parent.verticalCenter
                            workingState: row.record.workingState
                            workingStateTime: row.record.workingStateTime
                        }
                    }

                    Item {
                        objectName: "phoneButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 60
                        height: 22
                        Image {
                            anchors.right: parent.right
                            anchors.rightMargin: 15
                            width: 22
                            height: 22
                            sourceSize: Qt.size(66, 66)
                            source: UIUtil.assetUrl("assets/svg/phone_round.svg")
                        }
                        // Takes the touch, so the row underneath does not open the detail too.
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.controller.callLoader(row.index)
                        }
                    }
                }
            }
        }
    }
}
