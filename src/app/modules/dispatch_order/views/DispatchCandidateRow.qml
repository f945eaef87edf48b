pragma ComponentBehavior: Bound
import QtQuick
import Station

// A rider or vehicle the order can go to: the check mark, the name, the
// work-state chip with its time, the order load at the right, and the
// communities it serves on the second line.
Rectangle {
    id: root

    required property workerCard record
    property bool chosen: false

    signal chose()

    implicitWidth: Window.width
    implicitHeight: 76
    color: "white"

    Row {
        x: 15
        y: 12
        width: parent.width - 30 - load.width
        spacing: 8
        clip: true

        Image {
            objectName: "candidateCheck"
            anchors.verticalCenter: parent.verticalCenter
            width: 15
            height: 15
            source: UIUtil.assetUrl(root.chosen ? "assets/public/checked.png" : "assets/public/uncheck.png")
        }
        Text {
            textFormat: Text.PlainText
            objectName: "candidateName"
            anchors.verticalCenter: parent.verticalCenter
            text: root.record.name
            color: Theme.text
            font.pixelSize: 16 * TextScale.factor
        }
        WorkTagWithCount {
            anchors.verticalCenter: parent.verticalCenter
            workingState: root.record.workingState
            workingStateTime: root.record.workingStateTime
        }
    }

    Text {
        id: load
        objectName: "candidateLoad"
        anchors.right: parent.right
        anchors.rightMargin: 15
        y: 14
        textFormat: Text.StyledText
        text: "<font color=\"#FFF44336\">" + Number(root.record.totalOrderCount) + "</font>/"
              + Number(root.record.maxOrderCount) + " 单"
        color: Theme.text
        font.pixelSize: 14 * TextScale.factor
    }

    Text {
        textFormat: Text.PlainText
        objectName: "candidateCommunities"
        x: 15
        y: 44
        width: parent.width - 30
        elide: Text.ElideRight
        text: root.record.communities
        color: Theme.textCaption
        font.pixelSize: 14 * TextScale.factor
    }

    Rectangle {
        anchors.bottom: parent.bottom
        x: 15
        width: parent.width - 30
        height: 1
        color: Theme.divider
    }

    TapHandler { onTapped: root.chose() }
}
