import QtQuick

// A rectangle whose top and bottom corners have their own radius: a rounded
// rectangle with square patches over the corners that stay square.
Item {
    id: root

    property color color: "white"
    property real topRadius: 0
    property real bottomRadius: 0

    Rectangle {
        anchors.fill: parent
        color: root.color
        radius: Math.max(root.topRadius, root.bottomRadius)
    }
    Rectangle {
        visible: root.topRadius < root.bottomRadius
        width: parent.width
        height: Math.min(parent.height / 2, root.bottomRadius)
        color: root.color
    }
    Rectangle {
        visible: root.bottomRadius < root.topRadius
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.min(parent.height / 2, root.topRadius)
        color: root.color
    }
}
