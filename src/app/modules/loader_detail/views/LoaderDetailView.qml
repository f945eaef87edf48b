pragma ComponentBehavior: Bound
import QtQuick
import Station

// One loader: the name with a call button, the role and the role switch.
StationPage {
    id: root

    LoaderDetailController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        urlUtil: UrlUtil
        entryId: root.entryId
    }
    readonly property LoaderDetailController controller: Container.put(own) as LoaderDetailController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "装货人员详情"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Column {
        anchors.top: bar.bottom
        width: parent.width
        spacing: 8

        Rectangle {
            width: parent.width
            height: 55
            color: "white"

            Text {
                textFormat: Text.PlainText
                objectName: "loaderName"
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                text: root.controller.loader.name
                color: Theme.text
                font.pixelSize: 17 * TextScale.factor
            }
            Item {
                objectName: "phoneButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: 22
                Image {
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    width: 22
                    height: 22
                    sourceSize: Qt.size(66, 66)
                    source: UIUtil.assetUrl("assets/svg/phone_round.svg")
                }
                TapHandler { onTapped: root.controller.callLoader() }
            }
        }

        Rectangle {
            width: parent.width
            height: 55
            color: "white"

            Text {
                textFormat: Text.PlainText
                objectName: "roleText"
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                text: "人员角色: 装货"
                color: Theme.text
                font.pixelSize: 17 * TextScale.factor
            }
            WidgetReporter {
                anchors.right: parent.right
                anchors.rightMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                width: 90
                height: 30
                onReport: (position, boxSize) => root.controller.showRoleDrop(position, boxSize)

                Rectangle {
                    objectName: "switchRoleButton"
                    width: 90
                    height: 30
                    radius: 15
                    color: Theme.switchButton
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: "切换角色"
                        color: "white"
                        font.pixelSize: 15 * TextScale.factor
                    }
                }
            }
        }
    }
}
