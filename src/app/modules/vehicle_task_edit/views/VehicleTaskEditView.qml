pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// "添加途经点": the stops of a vehicle's trip, the way back to the shop, "发车",
// and the recent lines that fill the whole plan at once.
StationPage {
    id: root
    objectName: "vehicleTaskEditView"

    VehicleTaskEditController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property VehicleTaskEditController controller: Container.put(own) as VehicleTaskEditController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: Theme.background }

    StationTopBar {
        id: appBar
        width: parent.width
        title: "添加途经点"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()
    }

    Flickable {
        id: body
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        contentHeight: content.height + 20
        clip: true
        interactive: !rows.dragging

        Column {
            id: content
            width: parent.width

            Rectangle {
                width: parent.width
                height: rows.height + 20
                color: "white"

                VehicleTaskRows {
                    id: rows
                    y: 10
                    width: parent.width
                    controller: root.controller
                }
            }

            Rectangle {
                width: parent.width
                height: panel.height + 10
                color: "white"
                Column {
                    id: panel
                    x: 15
                    width: parent.width - 30

                    Item {
                        objectName: "returnToShop"
                        visible: root.controller.shopName !== ""
                        width: parent.width
                        height: root.controller.shopName !== "" ? 44 : 0
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            Image {
                                objectName: "returnToShopIcon"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 20; height: 20
                                sourceSize: Qt.size(60, 60)
                                source: UIUtil.assetUrl(root.controller.returnToShop ? "assets/svg/check_circle.svg"
                                                                                   : "assets/svg/check_circle_outline.svg")
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: " 回到门店: " + root.controller.shopName
                                font.pixelSize: 16 * TextScale.factor
                                color: Theme.text
                            }
                        }
                        TapHandler { onTapped: root.controller.toggleReturnToShop() }
                    }

                    Item {
                        width: parent.width
                        height: 60
                        Row {
                            objectName: "addStation"
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 20; height: 20
                                sourceSize: Qt.size(60, 60)
                                source: UIUtil.assetUrl("assets/svg/add_icon.svg")
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: "添加途经点"
                                font.pixelSize: 16 * TextScale.factor
                                color: Theme.text
                            }
                            TapHandler { onTapped: root.controller.addStation2CurrentTravelStations() }
                        }
                        Rectangle {
                            objectName: "startButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 83; height: 43; radius: 21.5
                            color: Theme.primary
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "发车"; color: "white"; font.pixelSize: 17 * TextScale.factor }
                            TapHandler { onTapped: root.controller.startTravelPlan() }
                        }
                    }
                }
            }

            Item { width: 1; height: 10 }

            Rectangle {
                width: parent.width
                height: 44
                color: "white"
                Row {
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16; height: 16
                        sourceSize: Qt.size(48, 48)
                        source: UIUtil.assetUrl("assets/svg/clock_primary.svg")
                    }
                    Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "常用路线"; font.pixelSize: 16 * TextScale.factor; color: Theme.text }
                }
            }

            Repeater {
                model: root.controller.recentLines
                delegate: Rectangle {
                    id: line
                    required property string modelData
                    required property int index
                    objectName: "recentLine" + index
                    width: content.width
                    height: lineText.height + 24
                    color: "white"
                    Rectangle { width: parent.width; height: 1; color: "#FFF2F2F2" }
                    Text {
                        id: lineText
                        textFormat: Text.PlainText
                        x: 15
                        y: 12
                        width: parent.width - 30
                        text: line.modelData
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 5
                        elide: Text.ElideRight
                        font.pixelSize: 15 * TextScale.factor
                        color: Theme.text
                    }
                    TapHandler { onTapped: root.controller.selectHistory(line.index) }
                }
            }
        }
    }
}
