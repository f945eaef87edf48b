pragma ComponentBehavior: Bound
import QtQuick
import Station

// "社区管理": the community groups with their butlers; a group's header shows
// or hides its communities, "修改管家" chooses its butlers.
StationPage {
    id: root

    CommunityManageController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property CommunityManageController controller: Container.put(own) as CommunityManageController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundLight
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "社区管理"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    ListView {
        id: list
        objectName: "groupList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        clip: true
        spacing: 1
        model: root.controller.groups
        delegate: Column {
            id: group
            required property int index
            required property communityGroupRow modelData
            objectName: "group" + index
            width: list.width

            Rectangle {
                objectName: "groupHeader"
                width: parent.width
                height: 44
                color: "white"

                Image {
                    objectName: "groupArrow"
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    rotation: group.modelData.expanded ? 90 : 0
                    sourceSize: Qt.size(42, 42)
                    source: UIUtil.assetUrl("assets/svg/arrow_forward_ios_rounded.svg")
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "groupName"
                    x: 37
                    anchors.verticalCenter: parent.verticalCenter
                    text: group.modelData.name
                    color: Theme.text
                    font.pixelSize: 16 * TextScale.factor
                }
                TapHandler { onTapped: root.controller.toggleExpanded(group.index) }
            }

            Rectangle {
                width: parent.width
                height: Math.max(44, names.implicitHeight + 16)
                color: "white"

                Flow {
                    id: names
                    objectName: "butlerLine"
                    // The line as one text, as it reads.
                    readonly property string plainText: group.modelData.butlerText
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 30 - button.width - 10

                    Repeater {
                        model: group.modelData.butlerLine
                        delegate: Row {
                            id: name
                            required property string modelData
                            Text {
                                textFormat: Text.PlainText
                                text: name.modelData
                                color: Theme.text
                                font.pixelSize: 14 * TextScale.factor
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: " | "
                                color: Theme.border
                                font.pixelSize: 14 * TextScale.factor
                            }
                        }
                    }
                }

                Rectangle {
                    id: button
                    objectName: "bindButlerButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    width: buttonText.implicitWidth + 16
                    height: 26
                    radius: 2
                    color: "#FFE2ECFE"
                    border.width: 1
                    border.color: Theme.primary
                    Text {
                        id: buttonText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: "修改管家"
                        color: Theme.primary
                        font.pixelSize: 14 * TextScale.factor
                    }
                    TapHandler { onTapped: root.controller.bindButler(group.index) }
                }
            }

            Repeater {
                model: group.modelData.expanded ? group.modelData.communities : []
                delegate: Rectangle {
                    id: community
                    required property int index
                    required property string modelData
                    objectName: "groupCommunity" + index
                    width: group.width
                    height: 36
                    color: "white"
                    Text {
                        textFormat: Text.PlainText
                        x: 37
                        anchors.verticalCenter: parent.verticalCenter
                        text: community.modelData
                        color: Theme.text
                        font.pixelSize: 14 * TextScale.factor
                    }
                }
            }
        }
    }
}
