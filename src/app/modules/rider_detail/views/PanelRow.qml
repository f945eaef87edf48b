pragma ComponentBehavior: Bound
import QtQuick
import Station

// One row of a rider panel: a label at the left, then what the page puts in it.
Item {
    id: root

    property string label
    default property alias content: row.data
    // At the right end (a button or a stepper).
    property alias trailing: trail.data

    width: parent ? parent.width : 0
    height: 52

    Text {
        id: labelText
        textFormat: Text.PlainText
        x: 15
        width: 64
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        color: Theme.textLabel
        font.pixelSize: 15 * TextScale.factor
    }
    Row {
        id: row
        anchors.left: labelText.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
    Row {
        id: trail
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
    Rectangle {
        anchors.bottom: parent.bottom
        x: 15
        width: parent.width - 30
        height: 0.5
        color: Theme.hairline
    }
}
