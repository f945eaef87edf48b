pragma ComponentBehavior: Bound
import QtQuick
import Station

// The confirm button laid over the bottom of a choice list: 50 high, 15 in
// from the sides and above the home indicator, in the primary colour once
// there is something to confirm and grey before.
Rectangle {
    id: root

    property string text: ""
    property bool filled: true
    property int fontSize: 16

    signal tapped()

    anchors.bottom: parent.bottom
    anchors.bottomMargin: 15 + SafeArea.bottom
    x: 15
    width: parent.width - 30
    height: 50
    radius: 4
    color: root.filled ? Theme.primary : "#FFBDBDBD"

    Text {
        textFormat: Text.PlainText
        objectName: "confirmBarText"
        anchors.centerIn: parent
        text: root.text
        color: "white"
        font.pixelSize: root.fontSize * TextScale.factor
    }

    TapHandler { onTapped: root.tapped() }
}
