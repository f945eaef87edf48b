pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// "设置车辆密码": the current cabinet password, masked until revealed, and the new one twice.
StationPage {
    id: root
    objectName: "vehiclePasswordEditView"

    VehiclePasswordEditController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property VehiclePasswordEditController controller: Container.put(own) as VehiclePasswordEditController
    property bool revealed: false
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: "white" }

    StationTopBar {
        id: appBar
        width: parent.width
        title: "设置车辆密码"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()
    }

    Flickable {
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        contentHeight: column.height + 40
        clip: true

        Column {
            id: column
            y: 20
            width: parent.width
            spacing: 20

            Item {
                width: parent.width
                height: 60
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        objectName: "currentPwd"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.controller.currentPwd === "" ? root.controller.noPwdHint
                              : "当前密码: " + (root.revealed ? root.controller.currentPwd
                                                            : "•".repeat(root.controller.currentPwd.length))
                        font.pixelSize: 18 * TextScale.factor
                        color: Theme.text
                    }
                    Image {
                        objectName: "revealPwd"
                        visible: root.controller.currentPwd !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24; height: 24
                        sourceSize: Qt.size(72, 72)
                        source: UIUtil.assetUrl(root.revealed ? "assets/svg/eye_icon.svg" : "assets/svg/eye_off_icon.svg")
                        TapHandler { onTapped: root.revealed = !root.revealed }
                    }
                }
            }

            Repeater {
                model: [["newPwdField", "设置新密码"], ["confirmPwdField", "验证新密码"]]
                delegate: Rectangle {
                    id: box
                    required property var modelData
                    required property int index
                    objectName: box.modelData[0] + "Box"
                    x: 20
                    width: column.width - 40
                    height: 60
                    radius: 8
                    color: Theme.backgroundGrey
                    Text {
                        id: prefix
                        textFormat: Text.PlainText
                        x: 15
                        anchors.verticalCenter: parent.verticalCenter
                        text: "新密码  "
                        color: Theme.primary
                        font.pixelSize: 16 * TextScale.factor
                    }
                    TextField {
                        objectName: box.modelData[0]
                        anchors.left: prefix.right
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        anchors.verticalCenter: parent.verticalCenter
                        placeholderText: box.modelData[1]
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        maximumLength: 6
                        validator: RegularExpressionValidator { regularExpression: /[0-9.]{0,6}/ }
                        background: null
                        font.pixelSize: 16 * TextScale.factor
                        text: box.index === 0 ? root.controller.newPwd : root.controller.confirmPwd
                        onTextEdited: {
                            if (box.index === 0)
                                root.controller.newPwd = text
                            else
                                root.controller.confirmPwd = text
                        }
                    }
                }
            }

            // "保存" lies 50 below the fields: this and the column's two gaps.
            Item { width: 1; height: 50 - 2 * column.spacing }

            Rectangle {
                objectName: "saveButton"
                x: 20
                width: column.width - 40
                height: 48
                radius: 24
                color: Theme.primary
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "保存"; color: "white"; font.pixelSize: 17 * TextScale.factor }
                TapHandler { onTapped: root.controller.savePwd() }
            }
        }
    }
}
