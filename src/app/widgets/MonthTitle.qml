import QtQuick
import Station

// A month's title band in the calendar sheet: "五月 2024", centred.
Rectangle {
    id: root

    property alias text: label.text

    width: parent ? parent.width : 0
    height: 30
    color: "white"

    Text {
        id: label
        font.pixelSize: 14 * TextScale.factor
        textFormat: Text.PlainText
        anchors.centerIn: parent
        color: Theme.text
    }
}
