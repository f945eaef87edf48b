pragma ComponentBehavior: Bound
import QtQuick
import Station

// The small work-state chip of the people picker, with its own colour table.
Rectangle {
    id: root

    property var workingState

    readonly property color textColor: StatusTagStyle.textColor(root.workingState)

    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 4
    radius: 2
    color: StatusTagStyle.bgColor(root.workingState)
    border.width: 1
    border.color: root.textColor

    Text {
        id: label
        textFormat: Text.PlainText
        objectName: "statusTagText"
        anchors.centerIn: parent
        text: UIUtil.workStateLabel(root.workingState)
        color: root.textColor
        font.pixelSize: 12 * TextScale.factor
    }
}
