import QtQuick
import Station

// The tab's action on a board card ("派单", "改派", "重回台面"), in the primary colour.
Rectangle {
    id: root

    property alias text: label.text
    signal tapped()

    width: Math.max(64, label.implicitWidth + 20)
    height: 30
    radius: 4
    color: Theme.primary

    Text {
        id: label
        textFormat: Text.PlainText
        objectName: "buttonText"
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 14 * TextScale.factor
    }
    // Takes the touch, so that the card underneath does not open the detail too.
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
