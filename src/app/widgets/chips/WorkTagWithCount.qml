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
    // Only a chip with a start time builds the counter, which follows the
    // clock (a Repeater stands in for a Loader, which refuses bound components
    // in Qt 6.4; what it builds may have no parent yet when its bindings
    // first run).
    Repeater {
        model: UIUtil.showsElapsedTime(root.workingStateTime) ? 1 : 0
        delegate: CounterView {
            objectName: "workStateElapsed"
            anchors.verticalCenter: parent?.verticalCenter
            startTime: root.workingStateTime
            color: root.textColor
        }
    }
}
