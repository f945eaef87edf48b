pragma ComponentBehavior: Bound
import QtQuick
import Station

// The vehicle's power state; `status` is the position of VehicleStatus.
ChipFrame {
    id: root

    property int status: 0

    readonly property powerColors colors: UIUtil.getColorsWithOpenStatus(root.status)

    textColor: root.colors.chipText
    color: root.colors.chipBackground

    Text {
        textFormat: Text.PlainText
        objectName: "powerTagText"
        text: UIUtil.getTextsWithOpenStatus(root.status)[0]
        color: root.textColor
        font.pixelSize: 14 * TextScale.factor
    }
}
