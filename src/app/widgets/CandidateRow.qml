pragma ComponentBehavior: Bound
import QtQuick
import Station

// One person or vehicle a page may choose: the check mark, the name and the
// work-state chip (with the time in the state when a start time is given), on
// a white card 15 in from the sides; a tap asks to choose it.
Item {
    id: root

    property string name
    property bool chosen: false
    // -1 for none; without a start time the chip shows no elapsed time.
    property int workingState: -1
    property double workingStateTime

    signal chose()

    implicitWidth: Window.width
    implicitHeight: 63

    Rectangle {
        x: 15
        y: 8
        width: parent.width - 30
        height: 55
        color: "white"

        Row {
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            Image {
                objectName: "candidateCheck"
                anchors.verticalCenter: parent.verticalCenter
                width: 15
                height: 15
                source: UIUtil.assetUrl(root.chosen ? "assets/public/checked.png" : "assets/public/uncheck.png")
            }
            Item { width: 15; height: 1 }
            Text {
                textFormat: Text.PlainText
                objectName: "candidateName"
                anchors.verticalCenter: parent.verticalCenter
                text: root.name
                color: Theme.text
                font.pixelSize: 17 * TextScale.factor
            }
            Item { width: 8; height: 1 }
            WorkTagWithCount {
                anchors.verticalCenter: parent.verticalCenter
                workingState: root.workingState
                workingStateTime: root.workingStateTime
            }
        }

        TapHandler { onTapped: root.chose() }
    }
}
