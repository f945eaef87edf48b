pragma ComponentBehavior: Bound
import QtQuick
import Station

// "兼职" or "全职" on its gradient; an absent flag reads as full-time.
Rectangle {
    id: root

    property var isPartTime

    readonly property workTypeStyle chip: UIUtil.getWorkType(root.isPartTime)

    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 2
    radius: 3
    gradient: Gradient {
        GradientStop { position: 0.0; color: root.chip.gradientTop }
        GradientStop { position: 1.0; color: root.chip.gradientBottom }
    }

    Text {
        id: label
        textFormat: Text.PlainText
        objectName: "workTypeText"
        anchors.centerIn: parent
        text: root.chip.text
        color: "white"
        font.pixelSize: 14 * TextScale.factor
    }
}
