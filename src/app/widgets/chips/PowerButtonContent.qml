pragma ComponentBehavior: Bound
import QtQuick
import Station

// What the power button shows: its text, and a spinner while the vehicle is
// switching. The page fills the button with UIUtil.getColorsWithOpenStatus(status).buttonBackground.
Row {
    id: root

    property int status: 0

    spacing: 3

    Text {
        textFormat: Text.PlainText
        objectName: "powerButtonText"
        anchors.verticalCenter: parent.verticalCenter
        text: UIUtil.getTextsWithOpenStatus(root.status)[1]
        color: "white"
        font.pixelSize: 17 * TextScale.factor
    }

    BusySpinner {
        objectName: "powerButtonSpinner"
        anchors.verticalCenter: parent.verticalCenter
        visible: UIUtil.isPowerSwitching(root.status)
        width: 12
        height: 12
        strokeWidth: 2
        color: "white"
    }
}
