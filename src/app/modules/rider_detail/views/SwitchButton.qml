import QtQuick
import Station

// The outlined "切换" (or any short) button of a panel row.
Rectangle {
    id: root

    property string text: "切换"
    // Off inside a WidgetReporter, which takes the tap itself.
    property bool tappable: true
    signal tapped()

    width: label.implicitWidth + 24
    height: 28
    radius: 14
    color: "transparent"
    border.color: Theme.primary
    border.width: 1

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        color: Theme.primary
        font.pixelSize: 14 * TextScale.factor
    }
    TapHandler {
        enabled: root.tappable
        onTapped: root.tapped()
    }
}
