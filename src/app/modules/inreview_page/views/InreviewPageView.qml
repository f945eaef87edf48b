pragma ComponentBehavior: Bound
import QtQuick
import Station

// Tells the user that the account is being reviewed and asks the server again on request.
StationPage {
    id: root

    InreviewPageController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService; session: Session
        entryId: root.entryId
    }
    readonly property InreviewPageController controller: Container.put(own) as InreviewPageController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: topBar
        objectName: "inreviewTopBar"
        width: parent.width
        title: "账号审核"
        titleColor: Theme.text
        leadingIcon: "assets/svg/settings.svg"
        onLeadingTapped: root.controller.openSettings()
    }

    Column {
        anchors.top: topBar.bottom
        anchors.horizontalCenter: parent.horizontalCenter

        Item { width: 1; height: 142.5 }

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 192
            height: 126.5
            source: UIUtil.assetUrl("assets/public/inreview_placeholder.png")
        }

        Item { width: 1; height: 25 }

        Text {
            textFormat: Text.PlainText
            objectName: "inreviewText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "您的账号已在审核中"
            font.pixelSize: 17 * TextScale.factor
            color: Theme.textCaption
        }

        Item { width: 1; height: 22 }

        Rectangle {
            objectName: "refreshButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            height: 45
            radius: 22.5
            color: "white"
            border.width: 1
            border.color: Theme.primary

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "刷新"
                font.pixelSize: 17 * TextScale.factor
                color: Theme.primary
            }

            TapHandler {
                onTapped: root.controller.refreshStatus()
            }
        }
    }
}
