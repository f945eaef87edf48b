import QtQuick
import Station

// A small drawn cross with a touch area of its own size.
Item {
    id: root

    property real glyphSize: 14
    property color color: Theme.textSecondary
    signal clicked()

    implicitWidth: 50
    implicitHeight: 50

    Repeater {
        model: [45, -45]

        delegate: Rectangle {
            required property int modelData
            anchors.centerIn: parent
            width: root.glyphSize * 1.35
            height: 1.5
            radius: 0.75
            color: root.color
            rotation: modelData
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
