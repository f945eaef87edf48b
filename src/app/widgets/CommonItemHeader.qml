pragma ComponentBehavior: Bound
import QtQuick
import Station

// The head of an order card: the title and its chips at the left; at the right
// the finish time or lateness of a finished order, else a countdown to the
// planned finish.
Item {
    id: root

    required property orderCardContent card

    implicitHeight: Math.max(title.implicitHeight, 22)

    Text {
        id: title
        textFormat: Text.PlainText
        objectName: "title"
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        // The chip group ends with 10 points, after the 5 that stand before a third chip.
        width: Math.min(implicitWidth, root.width - 30 - chips.width - 15 - right.width)
        topPadding: 10
        bottomPadding: 10
        text: root.card.title
        elide: Text.ElideRight
        color: Theme.black87
        font.pixelSize: 16 * TextScale.factor
        font.weight: Font.Bold
    }

    Row {
        id: chips
        anchors.left: title.right
        anchors.verticalCenter: parent.verticalCenter

        // A reused card that takes another row rebinds its chips in place.
        Repeater {
            model: ValueListModel { values: root.card.headerChips }
            delegate: Item {
                id: chip

                required property orderHeaderChip value
                readonly property bool struck: value.struck

                objectName: value.name
                // The vehicle chip only while the vehicle features are on.
                visible: !value.vehicleOnly || Env.isVehicleEnabled
                width: value.gap + pill.width
                height: 22

                Rectangle {
                    id: pill
                    x: chip.value.gap
                    width: label.implicitWidth + 9
                    height: 22
                    radius: 10
                    color: chip.value.fill

                    Text {
                        id: label
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: chip.value.text
                        color: chip.value.textColor
                        font.pixelSize: 14 * TextScale.factor
                        font.strikeout: chip.struck
                    }
                }
            }
        }
    }

    // One label for the finish time of a finished order or, for an
    // unfinished one with a planned finish, a countdown that follows the
    // clock's once-a-second value. It stays built as a reused card takes rows
    // of the other kind; a card with neither shows nothing there.
    Text {
        id: right
        textFormat: Text.PlainText
        objectName: root.card.finished ? "finishTime" : "countdown"
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        visible: root.card.finished || root.card.counting
        text: root.card.finished ? root.card.finishTime.text : root.card.counting ? countdown.text : ""
        color: root.card.finished ? (root.card.finishTime.late ? Theme.red : Theme.black87)
                                  : countdown.currentColor
        font.pixelSize: 14 * TextScale.factor

        readonly property bool shows: visible && root.card.counting

        CommonCountdownState {
            id: countdown
            endTime: root.card.countdownEnd
            prefix: "剩余"
            overtimePrefix: "超时"
        }
        // The clock only while a countdown is shown: a finished order's card,
        // a hidden tab's or a covered page's wake nothing (the value is read
        // only then, so that the clock is not kept awake either).
        Binding {
            target: countdown
            property: "nowMs"
            value: right.shows ? TimeCenterService.currentSecondMs : countdown.nowMs
            when: right.shows
            restoreMode: Binding.RestoreNone
        }
    }
}
