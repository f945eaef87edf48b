pragma ComponentBehavior: Bound
import QtQuick
import Station

// The shops the user may switch to, the current one ticked.
StationPage {
    id: root

    ShopSwitchController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService; socketIoService: SocketIoService
        entryId: root.entryId
    }
    readonly property ShopSwitchController controller: Container.put(own) as ShopSwitchController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundGrey
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "切换门店"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()

        Text {
            textFormat: Text.PlainText
            objectName: "switchAction"
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            text: "切换"
            color: Theme.primary
            font.pixelSize: 16 * TextScale.factor
            TapHandler { onTapped: root.controller.switchShops(root.controller.selectedShopId) }
        }
    }

    ListView {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        spacing: 1
        clip: true
        model: root.controller.innerShops
        delegate: Rectangle {
            id: shopRow
            required property shopChoice modelData
            required property int index
            objectName: "shopRow" + index
            width: ListView.view.width
            height: 44
            color: "white"

            Row {
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Image {
                    objectName: "check"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 15
                    height: 15
                    source: UIUtil.assetUrl(shopRow.modelData.id === root.controller.selectedShopId
                                            ? "assets/public/checked.png" : "assets/public/uncheck.png")
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: shopRow.modelData.name
                    color: Theme.text
                    font.pixelSize: 15 * TextScale.factor
                }
            }
            TapHandler { onTapped: root.controller.selectedShop(shopRow.modelData.id) }
        }
    }
}
