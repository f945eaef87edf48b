pragma ComponentBehavior: Bound
import QtQuick
import Station

// Time left until endTime (epoch seconds), or time past it, with the page's
// wording: "到站剩余5分" / "到站已晚点30秒". Follows the clock's once-a-second value.
Item {
    id: root

    property var endTime
    property string prefix
    property string overtimePrefix
    property string suffix
    property string overtimeSuffix
    // The colour while time is left; overdue the label turns overtimeColor
    // whatever a page set here.
    property color color: Theme.primary
    property color overtimeColor: Theme.red
    property alias font: label.font
    readonly property alias text: label.text
    readonly property alias currentColor: label.color
    readonly property bool overdue: countdown.overdue

    signal finish()

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    baselineOffset: label.baselineOffset

    Text {
        id: label
        textFormat: Text.PlainText
        objectName: "countdownText"
        anchors.verticalCenter: parent.verticalCenter
        text: countdown.text
        color: countdown.currentColor
        font.pixelSize: 14 * TextScale.factor
    }

    CommonCountdownState {
        id: countdown
        endTime: root.endTime
        prefix: root.prefix
        overtimePrefix: root.overtimePrefix
        suffix: root.suffix
        overtimeSuffix: root.overtimeSuffix
        color: root.color
        overtimeColor: root.overtimeColor
        nowMs: TimeCenterService.currentSecondMs
        onFinish: root.finish()
    }
}
