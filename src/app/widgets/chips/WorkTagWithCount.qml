pragma ComponentBehavior: Bound
import QtQuick
import Station

// The work-state chip: the state's label and, when a start time is known, the
// time spent in it, both in the state's colour on the state's background.
ChipFrame {
    id: root

    property var workingState
    property var workingStateTime

    textColor: UIUtil.getDisplayTextColor(root.workingState)
    color: UIUtil.getDisplayBgColor(root.workingState)

    Text {
        textFormat: Text.PlainText
        objectName: "workStateText"
        anchors.verticalCenter: parent.verticalCenter
        text: UIUtil.workStateLabel(root.workingState)
        color: root.textColor
        font.pixelSize: 14 * TextScale.factor
    }
    CounterView {
        objectName: "workStateElapsed"
        anchors.verticalCenter: parent.verticalCenter
        visible: UIUtil.showsElapsedTime(root.workingStateTime)
        startTime: visible ? root.workingStateTime : undefined
        color: root.textColor
    }
}
