pragma ComponentBehavior: Bound
import QtQuick

// A rounded rectangle whose corners can each stay square: square patches cover
// the corners that are not rounded.
Item {
    id: root

    property color color: "white"
    property real radius: 0
    property bool roundTopLeft: true
    property bool roundTopRight: true
    property bool roundBottomLeft: true
    property bool roundBottomRight: true
    readonly property real patch: Math.min(radius, width / 2, height / 2)

    Rectangle {
        anchors.fill: parent
        color: root.color
        radius: root.radius
    }
    Rectangle {
        visible: !root.roundTopLeft
        width: root.patch
        height: root.patch
        color: root.color
    }
    Rectangle {
        visible: !root.roundTopRight
        x: root.width - width
        width: root.patch
        height: root.patch
        color: root.color
    }
    Rectangle {
        visible: !root.roundBottomLeft
        y: root.height - height
        width: root.patch
        height: root.patch
        color: root.color
    }
    Rectangle {
        visible: !root.roundBottomRight
        x: root.width - width
        y: root.height - height
        width: root.patch
        height: root.patch
        color: root.color
    }
}
