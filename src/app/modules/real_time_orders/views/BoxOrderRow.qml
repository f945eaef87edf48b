pragma ComponentBehavior: Bound
import QtQuick
import Station

// A box order inside a vehicle card: its title and arrival countdown, its
// packages and vehicle, and the code that opens its box.
Rectangle {
    id: root

    required property orderCardContent card
    required property int row
    required property RealTimeOrdersController controller

    // Once the vehicle has reached the station the label counts from its arrival.
    readonly property bool arrived: card.arrived
    readonly property double endTime: card.arrivalTime
    readonly property bool hasChips: card.boxChips.length > 0
    readonly property string code: card.openCabinetCode

    objectName: "boxOrderRow"
    height: 80
    radius: 6
    color: "white"

    TapHandler { onTapped: root.controller.goToDetail(root.row) }

    Text {
        textFormat: Text.PlainText
        objectName: "boxTitle"
        x: 10
        y: 10
        width: parent.width - 20 - (root.endTime !== 0 ? countdown.width + 8 : 0)
        text: root.card.title
        elide: Text.ElideRight
        color: Theme.black87
        font.pixelSize: 16 * TextScale.factor
        font.bold: true
    }
    // No time, no countdown: a missing time is not 1970.
    CommonCountdownView {
        id: countdown
        objectName: "boxCountdown"
        visible: root.endTime !== 0
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 10
        endTime: root.endTime
        prefix: root.arrived ? "" : "到站剩余"
        overtimePrefix: root.arrived ? "已到站" : "到站已晚点"
    }

    Row {
        x: 10
        y: 44
        spacing: 8
        visible: root.hasChips
        Repeater {
            model: root.card.boxChips
            delegate: Rectangle {
                id: chip
                required property orderBodyChip modelData
                objectName: modelData.name
                width: label.implicitWidth + 9
                height: 22
                radius: 3
                color: modelData.fill
                border.width: 1
                border.color: modelData.border
                Text {
                    id: label
                    textFormat: Text.PlainText
                    objectName: "chipText"
                    anchors.centerIn: parent
                    text: chip.modelData.text
                    color: chip.modelData.textColor
                    font.pixelSize: 14 * TextScale.factor
                }
            }
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "openCabinetCode"
        visible: root.code !== ""
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 46
        text: "开箱码 " + root.code
        color: "#FF4CAF50"
        font.pixelSize: 15 * TextScale.factor
    }
}
