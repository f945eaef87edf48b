pragma ComponentBehavior: Bound
import QtQuick
import Station

// Settings: the shop, community management, shifts, the version, account
// deletion and the logout button.
StationPage {
    id: root

    SettingPageController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService; env: Env; session: Session; urlUtil: UrlUtil
        entryId: root.entryId
    }
    readonly property SettingPageController controller: Container.put(own) as SettingPageController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundGrey
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "设置"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Column {
        anchors.top: bar.bottom
        anchors.topMargin: 10
        width: parent.width
        spacing: 10

        SettingRow {
            objectName: "shopRow"
            visible: root.controller.showsShop
            icon: "assets/images/shop_icon.svg"
            label: root.controller.shopText
            onTapped: root.controller.goSwitchShop()
        }
        SettingRow {
            objectName: "communityRow"
            visible: root.controller.showsCommunityManage
            icon: "assets/images/community_icon.svg"
            label: "社区管理"
            onTapped: root.controller.goCommunityManage()
        }
        SettingRow {
            objectName: "arrangementRow"
            visible: root.controller.showsArrangement
            icon: "assets/svg/arrange_icon.svg"
            label: "排班考勤"
            onTapped: root.controller.goArrangement()
        }
        SettingRow {
            objectName: "versionRow"
            icon: "assets/images/version_icon.svg"
            label: "版本" + root.controller.version + "." + root.controller.buildNumber
            note: root.controller.newVersion ? "有新版本" : ""
            noteColor: Theme.red
            chevron: root.controller.newVersion
            onTapped: root.controller.openStore()
        }
        SettingRow {
            objectName: "deletionRow"
            icon: "assets/images/delete_icon.svg"
            label: "注销账号"
            note: "注销后无法恢复，请谨慎操作"
            onTapped: root.controller.goAccountDeletion()
        }
    }

    Rectangle {
        objectName: "logoutButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20 + SafeArea.bottom
        width: parent.width
        height: 50
        radius: 4
        color: Theme.primary

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "退出登录"
            color: "white"
            font.pixelSize: 16 * TextScale.factor
        }
        TapHandler { onTapped: root.controller.logout() }
    }

    component SettingRow: Rectangle {
        id: row

        property string icon
        property string label
        property string note
        property color noteColor: Theme.textHint
        property bool chevron: true
        signal tapped()

        width: root.width
        height: 50
        color: "white"

        Image {
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            sourceSize: Qt.size(60, 60)
            source: UIUtil.assetUrl(row.icon)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "rowLabel"
            x: 45
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            color: Theme.text
            font.pixelSize: 15 * TextScale.factor
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                textFormat: Text.PlainText
                objectName: "rowNote"
                visible: row.note !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: row.note
                color: row.noteColor
                font.pixelSize: 13 * TextScale.factor
            }
            Image {
                visible: row.chevron
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                sourceSize: Qt.size(42, 42)
                source: UIUtil.assetUrl("assets/svg/arrow_forward_ios_rounded.svg")
            }
        }
        TapHandler { onTapped: row.tapped() }
    }
}
