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
    }
    // The clock only while shown: a hidden tab's or a covered page's counters wake nothing.
    Binding {
        target: counter
        property: "nowMs"
        // Read only while shown, so that a hidden one does not keep the clock awake.
        value: root.visible ? TimeCenterService.currentSecondMs : counter.nowMs
        when: root.visible
        restoreMode: Binding.RestoreNone
    }
}
