pragma ComponentBehavior: Bound
import QtQuick
import Station

// The last six digits of the order number typed on the page's own pad.
StationPage {
    id: root
    objectName: "codeTakeView"

    CodeTakeController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property CodeTakeController controller: Container.put(own) as CodeTakeController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: "white" }

    StationTopBar {
        id: appBar
        width: parent.width
        title: root.controller.title
        titleName: "codeTakeTitle"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()
    }

    Text {
        id: prompt
        textFormat: Text.PlainText
        anchors { top: appBar.bottom; topMargin: 32; horizontalCenter: parent.horizontalCenter }
        text: "请输入订单号后6位"
        font.pixelSize: 16 * TextScale.factor
        color: Theme.text
    }

    Row {
        id: boxes
        anchors { top: prompt.bottom; topMargin: 24; horizontalCenter: parent.horizontalCenter }
        spacing: 10

        Repeater {
            model: 6
            delegate: Rectangle {
                id: box
                required property int index
                readonly property bool filled: root.controller.digits.length > index
                objectName: "digitBox" + index
                width: 44
                height: 52
                radius: 4
                border.width: box.filled ? 2 : 1
                border.color: box.filled ? Theme.primary : Theme.border
                Text {
                    textFormat: Text.PlainText
                    objectName: "digitText"
                    anchors.centerIn: parent
                    text: box.filled ? String(root.controller.digits[box.index]) : ""
                    font.pixelSize: 24 * TextScale.factor
                    color: Theme.text
                }
            }
        }
    }

    Rectangle {
        objectName: "numberPad"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        // The keys stay above the home indicator; the pad's colour reaches under it.
        height: pad.height + 16 + SafeArea.bottom
        color: "#FFF2F3F5"

        // Three keys a row; the delete key takes two places.
        Flow {
            id: pad
            readonly property real keyWidth: Math.floor((width - 2 * spacing) / 3)
            anchors { top: parent.top; topMargin: 8; left: parent.left; right: parent.right; margins: 8 }
            spacing: 8

            Repeater {
                model: [1, 2, 3, 4, 5, 6, 7, 8, 9, 0, -1]
                delegate: Rectangle {
                    id: key
                    required property int modelData
                    objectName: key.modelData < 0 ? "keyDelete" : "key" + key.modelData
                    width: key.modelData < 0 ? 2 * pad.keyWidth + pad.spacing : pad.keyWidth
                    height: 52
                    radius: 6
                    color: tap.pressed ? "#FFE0E0E0" : "white"
                    Text {
                        textFormat: Text.PlainText
                        visible: key.modelData >= 0
                        anchors.centerIn: parent
                        text: String(key.modelData)
                        font.pixelSize: 24 * TextScale.factor
                        color: Theme.text
                    }
                    Image {
                        visible: key.modelData < 0
                        anchors.centerIn: parent
                        width: 32
                        height: 24
                        sourceSize: Qt.size(64, 48)
                        source: UIUtil.assetUrl("assets/svg/delete_icon.svg")
                    }
                    MouseArea { id: tap; anchors.fill: parent; onClicked: root.controller.keyboardClick(key.modelData) }
                }
            }
        }
    }
}
