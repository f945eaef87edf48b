pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// The working / resting list design of the staff and vehicle tabs: the top
// bar with the shop name and the settings icon, the two counted tabs, and the
// list of the current filter inside the state container.
Item {
    id: root

    required property StatusListController listController
    // Draws one row; it gets `record` (the list's value of the row, a
    // workerCard for people) and `index`, and declares `record` typed.
    required property Component row

    StationTopBar {
        id: topBar
        objectName: "topBar"
        width: parent.width
        title: root.listController.shopName !== "" ? root.listController.shopName : " "
        titleName: "shopName"
        titleIcon: "assets/svg/station_mark.svg"
        leadingIcon: "assets/svg/settings.svg"
        leadingName: "settingsIcon"
        onLeadingTapped: root.listController.openSettings()
    }

    Rectangle {
        id: tabBar
        anchors.top: topBar.bottom
        width: parent.width
        height: 44
        color: "white"

        Repeater {
            model: 2
            delegate: Item {
                id: tab
                required property int index
                readonly property bool selected: swipe.currentIndex === index
                x: index * tabBar.width / 2
                width: tabBar.width / 2
                height: tabBar.height

                Text {
                    textFormat: Text.PlainText
                    objectName: "tabTitle" + tab.index
                    anchors.centerIn: parent
                    text: tab.index === 0 ? "工作中(" + root.listController.onlineCount + ")"
                                          : "休息中(" + root.listController.offlineCount + ")"
                    color: tab.selected ? Theme.primary : Theme.black87
                    font.pixelSize: 16 * TextScale.factor
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    visible: tab.selected
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.primary
                }
                TapHandler { onTapped: swipe.currentIndex = tab.index }
            }
        }
    }

    SwipeView {
        id: swipe
        objectName: "tabPages"
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        onCurrentIndexChanged: root.listController.onPageChanged(currentIndex)

        Repeater {
            model: 2
            delegate: StateContainer {
                id: page
                required property int index
                state: root.listController.loadState
                onRetry: root.listController.fetchData()

                PullToRefreshList {
                    id: list
                    objectName: "list" + page.index
                    anchors.fill: parent
                    model: root.listController.currentList
                    // Rows that scroll out are refilled with the ones that scroll in: the
                    // row follows its loader's record and index.
                    reuseItems: true
                    emptyView: Component { EmptyWidget {} }
                    onRefresh: {
                        root.listController.fetchData()
                        refreshController.finishRefresh()
                    }
                    delegate: Loader {
                        id: rowLoader
                        required property int index
                        // Passed on as it comes: each tab's row declares its type.
                        required property var record
                        width: ListView.view.width
                        sourceComponent: root.row
                        onLoaded: {
                            item.record = Qt.binding(() => rowLoader.record)
                            item.index = Qt.binding(() => rowLoader.index)
                        }
                    }
                }
            }
        }
    }
}
