pragma ComponentBehavior: Bound
import QtQuick
import Station

// The small cabinet-lock chip.
Rectangle {
    id: root

    property bool locked: false

    readonly property chipStyle chip: UIUtil.getLockTag(root.locked)

    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 4
    radius: 3
    color: root.chip.bgColor
    border.width: 1
    border.color: root.chip.textColor

    Text {
        id: label
        textFormat: Text.PlainText
        objectName: "lockTagText"
        anchors.centerIn: parent
        text: root.chip.text
        color: root.chip.textColor
        font.pixelSize: 11 * TextScale.factor
    }
}
