pragma ComponentBehavior: Bound
import QtQuick
import Station

// One step of a vertical timeline (an order's delivery log, a person's
// attendance): the line at 9 % of the width, a dot on it, and at the right a
// title with its time over a message. The line stops at the first and the
// last dot.
Item {
    id: root

    property string title
    property string timeText
    property string message
    property color markerColor: Theme.primary
    property bool isFirst: false
    property bool isLast: false

    readonly property real lineX: width * 0.09

    implicitHeight: Math.max(50, texts.y + texts.implicitHeight)

    Rectangle {
        objectName: "lineAbove"
        visible: !root.isFirst
        x: root.lineX - width / 2
        width: 1.5
        height: marker.y
        color: Theme.primary
    }
    Rectangle {
        objectName: "lineBelow"
        visible: !root.isLast
        x: root.lineX - width / 2
        y: marker.y + marker.height
        width: 1.5
        height: root.height - y
        color: Theme.primary
    }
    Item {
        id: marker
        x: root.lineX - width / 2
        y: (root.height - height) / 2
        width: 10
        height: 20
        Rectangle {
            objectName: "marker"
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: root.markerColor
        }
    }

    Column {
        id: texts
        x: root.lineX + 8
        y: 28
        width: root.width - x - 15
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, time.implicitHeight)
            Text {
                id: titleText
                textFormat: Text.PlainText
                objectName: "timelineTitle"
                text: root.title
                color: Theme.text
                font.pixelSize: 14 * TextScale.factor
            }
            Text {
                id: time
                textFormat: Text.PlainText
                objectName: "timelineTime"
                anchors.right: parent.right
                text: root.timeText
                color: Theme.textNote
                font.pixelSize: 12 * TextScale.factor
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "timelineMessage"
            width: parent.width
            wrapMode: Text.Wrap
            text: root.message
            color: Theme.textNote
            font.pixelSize: 12 * TextScale.factor
        }
    }
}
