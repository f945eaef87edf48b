pragma ComponentBehavior: Bound
import QtQuick
import Station

// One row of the people sheet: tick, name and work-state chip, over a thin line.
Item {
    id: root

    // A butler without a name shows an empty name; -1 is no work state.
    property string name
    property int workingState: -1
    property bool isChecked: false

    implicitHeight: 44

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Image {
            objectName: "personTick"
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            source: UIUtil.assetUrl(root.isChecked ? "assets/public/checked.png" : "assets/public/uncheck.png")
        }
        Text {
            textFormat: Text.PlainText
            objectName: "personName"
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            font.pixelSize: 15 * TextScale.factor
            color: Theme.text
        }
        StatusTag {
            anchors.verticalCenter: parent.verticalCenter
            workingState: root.workingState
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.black12
    }
}
