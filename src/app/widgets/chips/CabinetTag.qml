pragma ComponentBehavior: Bound
import QtQuick
import Station

// Whether the vehicle's cabinet door is closed.
ChipFrame {
    id: root

    property bool cabinetClosed: false

    readonly property chipStyle chip: UIUtil.getCabinetTag(root.cabinetClosed)

    textColor: root.chip.textColor
    color: root.chip.bgColor

    Text {
        textFormat: Text.PlainText
        objectName: "cabinetTagText"
        text: root.chip.text
        color: root.textColor
        font.pixelSize: 14 * TextScale.factor
    }
}
