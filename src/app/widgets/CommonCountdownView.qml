pragma ComponentBehavior: Bound
import QtQuick
import Station

// Time left until endTime (epoch seconds), or time past it, with the page's
// wording: "到站剩余5分" / "到站已晚点30秒". Follows the clock's once-a-second value.
Text {
    id: root

    property var endTime
    property string prefix
    property string overtimePrefix
    property string suffix
    property string overtimeSuffix
    property color remainingColor: Theme.primary
    property color overtimeColor: Theme.red
    readonly property bool overdue: countdown.overdue

    signal finish()

    text: countdown.text
    color: countdown.currentColor
    font.pixelSize: 14

    CommonCountdownState {
        id: countdown
        endTime: root.endTime
        prefix: root.prefix
        overtimePrefix: root.overtimePrefix
        suffix: root.suffix
        overtimeSuffix: root.overtimeSuffix
        color: root.remainingColor
        overtimeColor: root.overtimeColor
        nowMs: TimeCenterService.currentSecondMs
        onFinish: root.finish()
    }
}
