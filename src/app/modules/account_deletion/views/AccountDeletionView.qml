pragma ComponentBehavior: Bound
import QtQuick
import Station

// The conditions of deleting the account, and the request.
StationPage {
    id: root

    AccountDeletionController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService; session: Session
        entryId: root.entryId
    }
    readonly property AccountDeletionController controller: Container.put(own) as AccountDeletionController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundLight
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "注销账号"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Rectangle {
        anchors.top: bar.bottom
        anchors.topMargin: 8
        width: parent.width
        height: card.implicitHeight + 30
        color: "white"

        Column {
            id: card
            x: 15
            y: 15
            width: parent.width - 30
            spacing: 12

            Text {
                textFormat: Text.PlainText
                objectName: "mobile"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.controller.mobile
                font.pixelSize: 16 * TextScale.factor
                font.bold: true
                color: Theme.text
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "申请注销当前账号"
                font.pixelSize: 16 * TextScale.factor
                font.bold: true
                color: Theme.text
            }
            Rectangle { width: parent.width; height: 0.5; color: Theme.hairline }
            Text {
                textFormat: Text.PlainText
                text: "需要满足以下条件才可申请注销账号："
                color: Theme.textNote
                font.pixelSize: 14 * TextScale.factor
            }
            Repeater {
                model: [["①", "30天内无接单记录", ""], ["②", "无待处理投诉订单", ""],
                        ["③", "设备已归还站点  ", "包括电动车，头盔，工服等"]]
                delegate: Column {
                    id: condition
                    required property var modelData
                    required property int index
                    width: card.width
                    spacing: 4
                    Rectangle { visible: condition.index > 0; width: parent.width; height: 0.5; color: Theme.hairline }
                    Row {
                        spacing: 8
                        Text { textFormat: Text.PlainText; text: condition.modelData[0]; color: Theme.primary; font.pixelSize: 24 * TextScale.factor }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: condition.modelData[1]
                            color: Theme.text
                            font.pixelSize: 16 * TextScale.factor
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: condition.modelData[2] !== ""
                        leftPadding: 32
                        text: condition.modelData[2]
                        color: Theme.textNote
                        font.pixelSize: 13 * TextScale.factor
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "deleteButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20 + SafeArea.bottom
        x: 15
        width: parent.width - 30
        height: 50
        radius: 4
        color: Theme.primary
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "申请注销"
            color: "white"
            font.pixelSize: 16 * TextScale.factor
        }
        TapHandler { onTapped: root.controller.deleteAccount() }
    }
}
