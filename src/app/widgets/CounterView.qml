pragma ComponentBehavior: Bound
import QtQuick
import Station

// Time since startTime (epoch seconds), e.g. how long a rider has been in the
// current work state. Follows the clock's once-a-second value.
Text {
    id: root
    textFormat: Text.PlainText

    property var startTime

    text: counter.text
    font.pixelSize: 14 * TextScale.factor

    CounterState {
        id: counter
        startTime: root.startTime
        nowMs: TimeCenterService.currentSecondMs
    }
}
