pragma ComponentBehavior: Bound
import QtQuick
import Station

// "开门" and "遥控": the primary colour as text and border on a light tint of it.
Rectangle {
    id: root

    property string text: ""

    signal tapped()

    width: 83
    height: 38
    radius: 19
    color: "#FFE6EEFE"
    border.width: 1
    border.color: Theme.primary

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        color: Theme.primary
        font.pixelSize: 16 * TextScale.factor
    }

    TapHandler { onTapped: root.tapped() }
}
