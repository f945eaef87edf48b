pragma ComponentBehavior: Bound
import QtQuick
import Station

// One step of a vertical timeline: the line at 9 % of the width with its dot
// centred on the row, and right of it a heading with its time and a note. The
// line stops at the dot of the first and of the last row.
//
//     delegate: TimelineRow { first: index === 0; last: index === count - 1; title: ...; time: ...; note: ... }
Item {
    id: root

    property string title: ""
    property string time: ""
    property string note: ""
    property bool first: false
    property bool last: false

    readonly property real lineX: width * 0.09

    implicitHeight: Math.max(50, texts.y + texts.height)

    Rectangle {
        objectName: "lineAbove"
        visible: !root.first
        x: root.lineX - width / 2
        width: 1.5
        height: marker.y
        color: Theme.primary
    }

    Rectangle {
        objectName: "lineBelow"
        visible: !root.last
        x: root.lineX - width / 2
        y: marker.y + marker.height
        width: 1.5
        height: root.height - y
        color: Theme.primary
    }

    Item {
        id: marker
        objectName: "marker"
        x: root.lineX - width / 2
        y: (root.height - height) / 2
        width: 10
        height: 20

        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: Theme.primary
        }
    }

    Column {
        id: texts
        x: root.lineX + marker.width / 2 + 8
        y: 28
        width: root.width - x - 15
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, timeText.implicitHeight)

            Text {
                id: titleText
                objectName: "timelineTitle"
                width: parent.width - timeText.implicitWidth - 8
                text: root.title
                color: "#FF333333"
                font.pixelSize: 14
                elide: Text.ElideRight
            }
            Text {
                id: timeText
                objectName: "timelineTime"
                anchors.right: parent.right
                anchors.verticalCenter: titleText.verticalCenter
                text: root.time
                color: "#FF7D7D80"
                font.pixelSize: 12
            }
        }
        Text {
            objectName: "timelineNote"
            width: parent.width
            text: root.note
            color: "#FF7D7D80"
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
