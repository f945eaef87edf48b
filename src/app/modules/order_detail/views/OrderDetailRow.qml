pragma ComponentBehavior: Bound
import QtQuick
import Station

// One row of the order detail: the label in a fixed column, the value (up to
// five lines), an optional "复制" chip after it and an optional tail at the
// right end: a person's name and a phone icon, blue when it calls.
Rectangle {
    id: root

    property string label: ""
    property string value: ""
    property bool showCopy: false
    // Absent (undefined) for no tail.
    property var tail
    property bool tailCalls: false

    signal copyTapped()
    signal tailTapped()

    readonly property bool hasTail: tail !== undefined && tail !== null
    // The tail's name may take what a short value leaves, and 90 at least.
    readonly property real tailRoom: Math.max(90, width - labelText.width - 30
                                              - (showCopy ? copyChip.width + 8 : 0)
                                              - valueText.implicitWidth - 8 - 26)

    implicitHeight: Math.max(valueText.implicitHeight, 22) + 20
    color: "white"

    Text {
        id: labelText
        textFormat: Text.PlainText
        objectName: "rowLabel"
        x: 15
        y: 10
        width: 70
        text: root.label
        color: Theme.textHint
        font.pixelSize: 14 * TextScale.factor
    }

    Text {
        id: valueText
        textFormat: Text.PlainText
        objectName: "rowValue"
        anchors.left: labelText.right
        y: 10
        width: Math.min(implicitWidth, root.width - labelText.width - 30 - (root.showCopy ? copyChip.width + 8 : 0)
                                           - (root.hasTail ? tailItem.width + 8 : 0))
        text: root.value
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 5
        elide: Text.ElideRight
        color: Theme.text
        font.pixelSize: 14 * TextScale.factor
    }

    Rectangle {
        id: copyChip
        objectName: "copyChip"
        visible: root.showCopy
        anchors.left: valueText.right
        anchors.leftMargin: 8
        y: 10
        width: copyText.implicitWidth + 12
        height: 20
        radius: 3
        border.width: 1
        border.color: Theme.primary
        Text {
            id: copyText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "复制"
            color: Theme.primary
            font.pixelSize: 12 * TextScale.factor
        }
        TapHandler { onTapped: root.copyTapped() }
    }

    Item {
        id: tailItem
        objectName: "rowTail"
        visible: root.hasTail
        anchors.right: parent.right
        anchors.rightMargin: 15
        y: 10
        width: Math.min(tailText.implicitWidth, root.tailRoom) + 4 + 22
        height: 22

        Text {
            id: tailText
            textFormat: Text.PlainText
            objectName: "tailText"
            width: parent.width - 26
            anchors.verticalCenter: parent.verticalCenter
            text: root.hasTail ? root.tail : ""
            clip: true
            color: root.tailCalls ? Theme.primary : Theme.textSecondary
            font.pixelSize: 14 * TextScale.factor
        }
        // A long name fades out instead of being cut off hard.
        Rectangle {
            visible: tailText.implicitWidth > tailText.width
            anchors.right: tailText.right
            width: 16
            height: tailText.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#00FFFFFF" }
                GradientStop { position: 1; color: "white" }
            }
        }
        Image {
            anchors.right: parent.right
            width: 22
            height: 22
            sourceSize: Qt.size(66, 66)
            source: UIUtil.assetUrl("assets/svg/phone_round.svg")
        }
        TapHandler { onTapped: if (root.tailCalls) root.tailTapped() }
    }
}
