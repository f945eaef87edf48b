pragma ComponentBehavior: Bound
import QtQuick
import Station

// The vehicle manager's home page: their vehicles with power, charging and battery.
StationPage {
    id: root
    objectName: "thirdVehicleListView"

    ThirdVehicleListController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        userService: UserService
        entryId: root.entryId
    }
    readonly property ThirdVehicleListController controller: Container.put(own) as ThirdVehicleListController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: Theme.background }

    StationTopBar {
        id: topBar
        width: parent.width
        title: root.controller.title
        titleName: "listTitle"
        titleLines: 2
        leadingIcon: "assets/svg/settings.svg"
        leadingName: "settingsIcon"
        onLeadingTapped: root.controller.openSettings()
    }

    StateContainer {
        anchors.top: topBar.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        state: root.controller.loadState

        PullToRefreshList {
            objectName: "vehicleList"
            anchors.fill: parent
            model: root.controller.vehicles
            spacing: 1
            // Rows that scroll out are refilled with the vehicles that scroll in.
            reuseItems: true
            emptyView: Component { EmptyWidget {} }
            onRefresh: {
                root.controller.getData()
                refreshController.finishRefresh()
            }
            delegate: Rectangle {
                id: row
                required property int index
                required property vehicleSummary record
                objectName: "vehicleRow" + index
                width: ListView.view.width
                height: 55
                color: "white"

                TapHandler { onTapped: root.controller.openDetail(row.index) }

                Row {
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 18
                        sourceSize: Qt.size(66, 54)
                        source: UIUtil.assetUrl("assets/images/vehicle_icon.svg")
                    }
                    Item { width: 5; height: 1 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "vehicleName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.record.shortName
                        color: Theme.text
                        font.pixelSize: 17 * TextScale.factor
                    }
                    Item { width: 8; height: 1 }
                    // A row builds only the chips it shows (Repeaters stand in for
                    // Loaders, which refuse bound components in Qt 6.4; what they
                    // build may have no parent yet when its bindings first run).
                    Repeater {
                        model: row.record.openStatus >= 0 ? 1 : 0
                        delegate: PowerTag {
                            objectName: "powerTag"
                            anchors.verticalCenter: parent?.verticalCenter
                            status: row.record.openStatus
                        }
                    }
                    Item { width: 8; height: 1 }
                    Repeater {
                        model: row.record.charging ? 1 : 0
                        delegate: Image {
                            objectName: "chargingIcon"
                            anchors.verticalCenter: parent?.verticalCenter
                            width: 20
                            height: 20
                            sourceSize: Qt.size(60, 60)
                            source: UIUtil.assetUrl("assets/images/charging_icon.svg")
                        }
                    }
                }

                Row {
                    anchors.right: arrow.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6.5
                    Image {
                        objectName: "batteryIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 21.5
                        height: 11.5
                        sourceSize: Qt.size(65, 35)
                        source: UIUtil.assetUrl(row.record.batteryIcon)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "batteryText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.record.batteryText
                        color: Theme.primary
                        font.pixelSize: 14 * TextScale.factor
                    }
                }

                Image {
                    id: arrow
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    sourceSize: Qt.size(48, 48)
                    source: UIUtil.assetUrl("assets/svg/arrow_forward_ios_rounded.svg")
                }
            }
        }
    }
}
