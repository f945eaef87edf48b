import QtQuick
import Station

// A departure or return strip over the map: icon, label and the countdown.
Rectangle {
    id: root

    property string icon
    property string label
    property color labelColor: Theme.primary
    property var endTime: 0
    signal finish()

    height: 44
    color: "white"

    Row {
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 18
            sourceSize: Qt.size(54, 54)
            source: UIUtil.assetUrl(root.icon)
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.labelColor
            font.pixelSize: 14 * TextScale.factor
        }
        CommonCountdownView {
            objectName: "countdown"
            anchors.verticalCenter: parent.verticalCenter
            endTime: root.endTime
            prefix: "剩余"
            overtimePrefix: "超时"
            onFinish: root.finish()
        }
    }
}
