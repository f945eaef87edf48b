pragma ComponentBehavior: Bound
import QtQuick
import Station

// One row of the rider and butler lists: name, work type, work state with the
// time spent in it, and the order counts against the limit. The lists wrap it
// in their own tap area.
Item {
    id: root

    // What the row shows of its person.
    property workerCard rider
    // Both lists set it: the row then shows the three counts.
    property bool showCounts: false

    implicitWidth: Window.width - 30
    implicitHeight: card.height + 1

    component CountPart: Row {
        id: part
        required property string label
        required property int value
        height: 22
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: part.label
            color: "#FF028DF6"
            font.pixelSize: 14 * TextScale.factor
        }
        Text {
            textFormat: Text.PlainText
            objectName: "countValue"
            anchors.verticalCenter: parent.verticalCenter
            text: " " + part.value
            color: "#FFFF6D00"
            font.pixelSize: 14 * TextScale.factor
        }
    }

    component Divider: Row {
        height: 22
        Item { width: 5; height: 1 }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 16
            color: "#FFC9CCCF"
        }
        Item { width: 5; height: 1 }
    }

    Rectangle {
        id: card
        objectName: "riderCard"
        width: root.width
        height: column.implicitHeight + 40
        color: "white"

        Column {
            id: column
            x: 15
            y: 20
            width: parent.width - 30 - arrow.width
            spacing: 10

            Row {
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    objectName: "riderName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.rider.name
                    color: Theme.text
                    font.pixelSize: 17 * TextScale.factor
                }
                WorkTypeTag {
                    objectName: "riderWorkType"
                    anchors.verticalCenter: parent.verticalCenter
                    isPartTime: root.rider.partTime
                }
                WorkTagWithCount {
                    objectName: "riderWorkState"
                    anchors.verticalCenter: parent.verticalCenter
                    workingState: root.rider.workingState
                    workingStateTime: root.rider.workingStateTime
                }
            }

            Rectangle {
                objectName: "riderCounts"
                visible: root.showCounts
                width: counts.implicitWidth + 9
                height: counts.implicitHeight + 2
                radius: 3
                color: "transparent"
                border.width: 1
                border.color: "#FFC9CCCF"

                Row {
                    id: counts
                    x: 4.5
                    y: 1
                    CountPart { objectName: "takingCount"; label: "待取货 "; value: root.rider.takingOrderCount }
                    Divider {}
                    CountPart { objectName: "deliveringCount"; label: "配送中 "; value: root.rider.deliveringOrderCount }
                    Divider {}
                    CountPart { objectName: "maxCount"; label: "带单量"; value: root.rider.maxOrderCount }
                }
            }
        }

        TintedSvgIcon {
            id: arrow
            objectName: "riderArrow"
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            height: 14
            width: implicitWidth
            source: "assets/svg/arrow_forward_ios_rounded.svg"
            color: Theme.text
        }
    }
}
