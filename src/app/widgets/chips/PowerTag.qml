pragma ComponentBehavior: Bound
import QtQuick
import Station

// The vehicle's power state; `status` is the position of VehicleStatus.
ChipFrame {
    id: root

    property int status: 0

    readonly property var colors: UIUtil.getColorsWithOpenStatus(root.status)

    textColor: root.colors[0]
    color: root.colors[1]

    Text {
        textFormat: Text.PlainText
        objectName: "powerTagText"
        text: UIUtil.getTextsWithOpenStatus(root.status)[0]
        color: root.textColor
        font.pixelSize: 14 * TextScale.factor
    }
}
