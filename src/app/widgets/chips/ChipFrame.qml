pragma ComponentBehavior: Bound
import QtQuick

// The frame shared by the work-state, power and cabinet chips: 22 points high,
// 5.5 points of inner margin left and right, a 1-point border, radius 2.
Rectangle {
    id: root

    property color textColor: "#FF767777"
    default property alias content: row.data

    implicitWidth: row.implicitWidth + 11
    implicitHeight: 22
    radius: 2
    border.width: 1
    border.color: root.textColor

    Row {
        id: row
        anchors.centerIn: parent
    }
}
