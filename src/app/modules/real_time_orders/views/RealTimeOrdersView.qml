pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// The real-time order board: the tabs of one status group, each a list of
// order cards, or on the vehicle tabs a list of vehicle cards.
StationPage {
    id: root
    objectName: "realTimeOrdersView"

    RealTimeOrdersController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        urlUtil: UrlUtil
        entryId: root.entryId
    }
    readonly property RealTimeOrdersController controller: Container.put(own) as RealTimeOrdersController
    // The pages follow the controller's tab once it has started: filling the
    // pages makes the first one current on the way, which is no tab change.
    property bool started: false
    Component.onCompleted: {
        controller.start(root.arguments)
        swipe.setCurrentIndex(controller.currentIndex)
        started = true
    }

    Rectangle { anchors.fill: parent; color: Theme.backgroundGrey }

    StationTopBar {
        id: appBar
        width: parent.width
        title: root.controller.title
        titleName: "boardTitle"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()

        TopBarIcon {
            objectName: "searchIcon"
            anchors.right: parent.right
            anchors.rightMargin: 4
            icon: "assets/svg/search.svg"
            onTapped: root.controller.openSearch()
        }
        TopBarIcon {
            objectName: "scanIcon"
            anchors.right: parent.right
            anchors.rightMargin: 48
            icon: "assets/svg/scan.svg"
            onTapped: root.controller.openScan()
        }
    }

    // Four tabs or fewer share the width; more are 55 points each and scroll.
    Flickable {
        id: tabBar
        objectName: "tabBar"
        readonly property int tabCount: root.controller.tabs.length
        readonly property real tabWidth: tabCount > 4 ? 55 : width / Math.max(tabCount, 1)
        anchors.top: appBar.bottom
        anchors.topMargin: 8
        width: parent.width
        height: 44
        contentWidth: tabCount * tabWidth
        interactive: tabCount > 4
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Rectangle { width: Math.max(tabBar.contentWidth, tabBar.width); height: tabBar.height; color: "white" }

        Repeater {
            model: root.controller.tabs
            delegate: Item {
                id: tab
                required property boardTab modelData
                required property int index
                objectName: "tab-" + index
                x: index * tabBar.tabWidth
                width: tabBar.tabWidth
                height: tabBar.height

                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: tab.modelData.name
                    color: "black"
                    font.pixelSize: UIUtil.getScaleWithMaxSize(14) * TextScale.factor
                }
                Rectangle {
                    objectName: "tabIndicator"
                    visible: swipe.currentIndex === tab.index
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 2
                    color: Theme.primary
                }
                TapHandler {
                    onTapped: {
                        swipe.slides = true
                        swipe.setCurrentIndex(tab.index)
                    }
                }
            }
        }
    }

    SwipeView {
        id: swipe
        objectName: "tabPages"
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        // The cards end above the home indicator; the page's grey fills the inset.
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        clip: true
        // The board opens on its tab: the pages, laid out once the page has its size, are put there
        // at once rather than sliding past the tabs before it. A tap on the bar slides them.
        property bool slides: false
        Binding {
            target: swipe.contentItem
            property: "highlightMoveDuration"
            value: 0
            when: !swipe.slides
        }
        onCurrentIndexChanged: {
            // The current tab scrolls into view on the bar.
            const tab = tabBar.tabWidth * currentIndex
            if (tab < tabBar.contentX || tab + tabBar.tabWidth > tabBar.contentX + tabBar.width)
                tabBar.contentX = Math.max(0, Math.min(tab, tabBar.contentWidth - tabBar.width))
            if (root.started)
                root.controller.onPageChanged(currentIndex)
        }

        Repeater {
            model: root.controller.tabs.length
            delegate: StateContainer {
                id: page
                required property int index
                // Every page shows the current tab; only those on screen build rows: the current
                // one and, during a swipe, the one sliding in, which shows the tab it leaves until
                // the tab changes.
                readonly property bool shown: {
                    const view = swipe.contentItem as ListView
                    const offset = page.index * (swipe.width + swipe.spacing) - (view.contentX - view.originX)
                    return Math.abs(offset) < swipe.width
                }
                state: root.controller.loadState
                onRetry: root.controller.fetchData(true)

                PullToRefreshList {
                    objectName: "orderList" + page.index
                    anchors.fill: parent
                    visible: !root.controller.vehicleTab
                    enablePullUp: true
                    // Cards that scroll out are refilled with the orders that scroll in.
                    reuseItems: true
                    // A reusing list refills the rows of its cache buffer from the pool
                    // at once, in the frame that asks for them: rows kept ahead save no
                    // work, and a jump to the top would rebind them in the same frame
                    // as the screen's.
                    cacheBuffer: 0
                    model: page.shown && !root.controller.vehicleTab ? root.controller.currentList : null
                    emptyView: Component { EmptyWidget {} }
                    onRefresh: {
                        root.controller.fetchData(true)
                        refreshController.finishRefresh()
                    }
                    onLoadMore: {
                        root.controller.fetchData(false)
                        refreshController.finishLoad(false)
                    }
                    delegate: BoardOrderCard {
                        width: ListView.view.width
                        controller: root.controller
                    }
                }

                PullToRefreshList {
                    objectName: "vehicleList" + page.index
                    anchors.fill: parent
                    visible: root.controller.vehicleTab
                    model: page.shown && root.controller.vehicleTab ? root.controller.vehicleCards : null
                    emptyView: Component { EmptyWidget {} }
                    onRefresh: {
                        root.controller.fetchData(true)
                        refreshController.finishRefresh()
                    }
                    delegate: BoardVehicleCard {
                        width: ListView.view.width
                        controller: root.controller
                    }
                }
            }
        }
    }
}
