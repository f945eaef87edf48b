pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Station

// A vehicle card of the board's vehicle tabs: the vehicle's name and countdown,
// on 在途中 and 待接力 its transfer strip, then one row per order it carries.
// Neighbouring cards alternate between a blue and a cyan gradient.
Item {
    id: root

    required property int index
    required property string shortName
    required property vehicleCardBanner banner
    required property var orders
    required property RealTimeOrdersController controller

    readonly property boardCardParts parts: controller.cardParts

    objectName: "vehicleCard" + index
    implicitHeight: 20 + content.height

    Shape {
        objectName: "cardBackground"
        x: content.x
        y: content.y
        width: content.width
        height: content.height

        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: content.width; y2: content.height
                GradientStop { position: 0; color: root.index % 2 === 0 ? "#FFDAEDFD" : "#FFCDF0FA" }
                GradientStop { position: 1; color: root.index % 2 === 0 ? "#FF91BCFD" : "#FF72EAFA" }
            }
            PathSvg {
                readonly property real w: content.width
                readonly property real h: content.height
                readonly property real r: Math.min(10, w / 2, h / 2)
                path: "M " + r + " 0 H " + (w - r) + " A " + r + " " + r + " 0 0 1 " + w + " " + r
                      + " V " + (h - r) + " A " + r + " " + r + " 0 0 1 " + (w - r) + " " + h
                      + " H " + r + " A " + r + " " + r + " 0 0 1 0 " + (h - r)
                      + " V " + r + " A " + r + " " + r + " 0 0 1 " + r + " 0 Z"
            }
        }
    }

    Column {
        id: content
        x: 5
        y: 20
        width: root.width - 10
        bottomPadding: 8

        Item {
            objectName: "vehicleHeader"
            width: parent.width
            height: 50

            Row {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    sourceSize: Qt.size(72, 72)
                    source: UIUtil.assetUrl("assets/svg/vehicle_icon.svg")
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "vehicleName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.shortName !== "" ? root.shortName + "车" : ""
                    color: Theme.text
                    font.pixelSize: 18 * TextScale.factor
                    font.bold: true
                }
            }
            TemplateCountdownView {
                objectName: "vehicleCountdown"
                visible: root.banner.shown
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                fields: root.banner.countdown
            }
        }

        Rectangle {
            objectName: "transferStrip"
            visible: root.parts.strip && root.banner.shown
            width: parent.width
            height: root.parts.strip && root.banner.shown ? 45 : 0
            radius: 6
            color: "#80FFFFFF"

            Row {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 20 - modify.width
                clip: true
                Text {
                    textFormat: Text.PlainText
                    objectName: "transferOperator"
                    visible: root.banner.hasTransfer
                    text: root.banner.transferOperator
                    color: Theme.primary
                    font.pixelSize: 14 * TextScale.factor
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "transferText"
                    text: root.banner.transferText
                    color: Theme.red
                    font.pixelSize: 14 * TextScale.factor
                }
            }
            Rectangle {
                id: modify
                objectName: "modifyButton"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 56
                height: 28
                radius: 4
                color: "#FFFF9800"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "修改"; color: "white"; font.pixelSize: 14 * TextScale.factor }
                MouseArea { anchors.fill: parent; onClicked: root.controller.modifyTransfer(root.index) }
            }
        }

        Repeater {
            model: root.orders
            delegate: Item {
                id: order
                required property vehicleCardOrder modelData
                required property int index
                readonly property bool box: modelData.card.boxOrder
                objectName: "vehicleOrder" + index
                width: content.width
                height: rows.height + 8

                Column {
                    id: rows
                    y: 8
                    width: parent.width
                    Repeater {
                        model: order.box ? 1 : 0
                        delegate: BoxOrderRow {
                            width: rows.width
                            card: order.modelData.card
                            row: order.modelData.row
                            controller: root.controller
                        }
                    }
                    Repeater {
                        model: order.box ? 0 : 1
                        delegate: VehicleOrderRow {
                            width: rows.width
                            card: order.modelData.card
                            row: order.modelData.row
                            controller: root.controller
                        }
                    }
                }
            }
        }
    }
}
