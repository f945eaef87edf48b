pragma ComponentBehavior: Bound
import QtQuick
import Station

// The butler sheet's rows: name and call, role, type, order limit, communities.
Flickable {
    id: root

    required property ButlerDetailController controller
    readonly property workerCard butler: controller.butler
    readonly property int limit: root.butler.maxOrderCount

    contentHeight: column.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Rectangle { width: root.width; height: Math.max(root.height, root.contentHeight); color: "white" }

    component Line: Rectangle { x: 20; width: root.width - 40; height: 1; color: Theme.muted }
    component Label: Text { textFormat: Text.PlainText; width: 70; color: Theme.textHint; font.pixelSize: 17 * TextScale.factor }
    component Value: Text { textFormat: Text.PlainText; color: Theme.text; font.pixelSize: 17 * TextScale.factor }
    component SwitchButton: Rectangle {
        id: button
        property string text: "切换"
        signal tapped()
        width: 90; height: 30; radius: 15
        color: Theme.switchButton
        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: button.text; color: "white"; font.pixelSize: 15 * TextScale.factor }
        TapHandler { onTapped: button.tapped() }
    }

    Column {
        id: column
        width: root.width

        Item {
            width: parent.width
            height: 64
            Row {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40; height: 40
                    objectName: "avatar"
                    sourceSize: Qt.size(120, 120)
                    source: UIUtil.assetUrl("assets/images/mine_avatar.png")
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "butlerName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.butler.name
                    color: Theme.primary
                    font.pixelSize: 17 * TextScale.factor
                    font.bold: true
                }
                WorkTagWithCount {
                    anchors.verticalCenter: parent.verticalCenter
                    workingState: root.butler.workingState
                    workingStateTime: root.butler.workingStateTime
                }
            }
            Item {
                objectName: "callButler"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 60; height: 22
                Image {
                    anchors.centerIn: parent
                    width: 22; height: 22
                    sourceSize: Qt.size(66, 66)
                    source: UIUtil.assetUrl("assets/svg/phone_round.svg")
                }
                TapHandler { onTapped: root.controller.callButler() }
            }
        }
        Line {}
        Item {
            width: parent.width; height: 56
            Row { x: 20; anchors.verticalCenter: parent.verticalCenter; Label { textFormat: Text.PlainText; text: "角色" } Value { text: "管家" } }
            SwitchButton {
                objectName: "switchRole"
                anchors.right: parent.right; anchors.rightMargin: 20; anchors.verticalCenter: parent.verticalCenter
                onTapped: root.controller.showRoleDrop()
            }
        }
        Line {}
        Item {
            width: parent.width; height: 56
            Row {
                x: 20; anchors.verticalCenter: parent.verticalCenter
                Label { textFormat: Text.PlainText; text: "类型" }
                Value { objectName: "workType"; text: root.butler.partTime ? "兼职" : "全职" }
            }
            SwitchButton {
                objectName: "switchType"
                anchors.right: parent.right; anchors.rightMargin: 20; anchors.verticalCenter: parent.verticalCenter
                onTapped: root.controller.switchUserType()
            }
        }
        Line {}
        Item {
            width: parent.width; height: 56
            Row {
                x: 20; anchors.verticalCenter: parent.verticalCenter
                Label { textFormat: Text.PlainText; text: "带单量" }
                Value { objectName: "limitText"; text: root.limit + "单" }
            }
            Row {
                anchors.right: parent.right; anchors.rightMargin: 20; anchors.verticalCenter: parent.verticalCenter
                Image {
                    objectName: "reduce"
                    readonly property bool active: root.limit > 1
                    width: 30; height: 30
                    sourceSize: Qt.size(90, 90)
                    source: UIUtil.assetUrl(active ? "assets/svg/del.svg" : "assets/svg/del_grey.svg")
                    TapHandler { onTapped: if (parent.active) root.controller.reduceMaxTakeCount() }
                }
                Text {
                    textFormat: Text.PlainText
                    width: 30
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: root.limit
                    color: Theme.switchButton
                    font.pixelSize: 17 * TextScale.factor
                }
                Image {
                    objectName: "add"
                    readonly property bool active: root.limit < 10
                    width: 30; height: 30
                    sourceSize: Qt.size(90, 90)
                    source: UIUtil.assetUrl(active ? "assets/svg/add.svg" : "assets/svg/add_grey.svg")
                    TapHandler { onTapped: if (parent.active) root.controller.addMaxTakeCount() }
                }
            }
        }
        Line {}
        Item {
            width: parent.width; height: 56
            Row {
                x: 20; anchors.verticalCenter: parent.verticalCenter
                Label { textFormat: Text.PlainText; text: "社区" }
                Value { objectName: "communityCount"; text: root.controller.communityCount + "个" }
            }
            SwitchButton {
                objectName: "openCommunities"
                text: "进入"
                anchors.right: parent.right; anchors.rightMargin: 20; anchors.verticalCenter: parent.verticalCenter
                onTapped: root.controller.openCommunities()
            }
        }
    }
}
