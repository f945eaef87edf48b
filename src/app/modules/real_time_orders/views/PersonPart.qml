pragma ComponentBehavior: Bound
import QtQuick
import Station

// "骑手 张三 ☎" on a board card: the label, the name in the primary colour (or
// the placeholder when there is none) and, with a name, the phone icon. A tap
// asks to call only when there is a name.
Item {
    id: root

    property string label
    property string name
    property string emptyName
    // The loader part shows its icon even without a name.
    property bool alwaysCallable: false

    signal call()

    readonly property bool callable: alwaysCallable || name !== ""

    implicitWidth: row.implicitWidth
    implicitHeight: 28

    Row {
        id: row
        height: parent.height
        spacing: 4

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: Theme.text
            font.pixelSize: 14 * TextScale.factor
        }
        Text {
            textFormat: Text.PlainText
            objectName: "personName"
            anchors.verticalCenter: parent.verticalCenter
            text: root.name !== "" ? root.name : root.emptyName
            color: root.name !== "" ? Theme.primary : Theme.text
            font.pixelSize: 14 * TextScale.factor
        }
        Image {
            objectName: "phoneIcon"
            visible: root.callable
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            sourceSize: Qt.size(66, 66)
            source: UIUtil.assetUrl("assets/svg/phone_round.svg")
        }
    }

    // Takes the touch, so that the card underneath does not open the detail too.
    MouseArea {
        anchors.fill: parent
        enabled: root.callable
        onClicked: root.call()
    }
}
