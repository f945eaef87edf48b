pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// Order search: the field (offered the clipboard's text once the page shows),
// its clear button, "取消", and the results as order cards.
StationPage {
    id: root
    objectName: "searchPageView"

    SearchPageController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property SearchPageController controller: Container.put(own) as SearchPageController
    Component.onCompleted: controller.start(root.arguments)
    onReady: field.forceActiveFocus()

    Connections {
        target: root.controller
        function onFieldFilled(text: string): void {
            field.text = text
            field.cursorPosition = field.length
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.divider
    }

    Rectangle {
        id: header
        objectName: "searchHeader"
        width: parent.width
        height: SafeArea.top + 20 + field.height + 20
        color: "white"

        TextField {
            id: field
            objectName: "searchField"
            x: 15
            y: SafeArea.top + 20
            width: cancel.x - 10 - x
            height: UIUtil.getRealSize(36)
            focus: true
            leftPadding: 36
            rightPadding: 32
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeySearch
            font.pixelSize: UIUtil.getRealSize(15) * TextScale.factor
            color: Theme.text
            placeholderText: "请输入订单号"
            placeholderTextColor: Theme.textHint
            background: Rectangle {
                radius: 10
                color: Theme.backgroundLight
            }

            Image {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                sourceSize: Qt.size(54, 54)
                source: UIUtil.assetUrl("assets/svg/search_gray.svg")
            }

            onTextEdited: root.controller.searchText = text
            onAccepted: root.controller.searchWithKey(text)
        }

        Rectangle {
            id: clearButton
            objectName: "clearButton"
            anchors.right: field.right
            anchors.rightMargin: 8
            anchors.verticalCenter: field.verticalCenter
            width: 20
            height: 20
            radius: 4
            color: "#66000000"
            visible: opacity > 0
            opacity: root.controller.searchText !== "" ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }

            Image {
                anchors.centerIn: parent
                width: 15
                height: 15
                sourceSize: Qt.size(45, 45)
                source: UIUtil.assetUrl("assets/svg/close_white.svg")
            }
            TapHandler {
                enabled: root.controller.searchText !== ""
                onTapped: {
                    field.clear()
                    root.controller.searchText = ""
                }
            }
        }

        Text {
            id: cancel
            textFormat: Text.PlainText
            objectName: "cancelButton"
            x: parent.width - 15 - width
            anchors.verticalCenter: field.verticalCenter
            text: "取消"
            color: Theme.text
            font.pixelSize: 16 * TextScale.factor
            TapHandler {
                margin: 8
                onTapped: root.controller.close()
            }
        }
    }

    ListView {
        objectName: "searchResults"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        clip: true
        // Cards that scroll out are refilled with the orders that scroll in.
        reuseItems: true
        model: root.controller.tasks
        delegate: OrderTaskItem {
            id: card
            required property int index
            objectName: "resultCard" + index
            width: ListView.view.width
            showType: TaskItemShowType.Detail
            TapHandler { onTapped: root.controller.openTask(card.index) }
            // The address keeps its presses: its plain tap comes as the card's.
            onTapped: root.controller.openTask(card.index)
        }
    }
}
