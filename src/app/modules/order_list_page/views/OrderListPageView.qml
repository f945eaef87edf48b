pragma ComponentBehavior: Bound
import QtQuick
import Station

// The finished orders of a period and an outcome: pull to reload, scroll to
// the end for the next page, a card for its detail, the icon for the search.
StationPage {
    id: root
    objectName: "orderListPageView"

    OrderListPageController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property OrderListPageController controller: Container.put(own) as OrderListPageController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: root.controller.title
        titleColor: Theme.text
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()

        TopBarIcon {
            objectName: "searchIcon"
            anchors.right: parent.right
            width: 50
            icon: "assets/svg/search.svg"
            onTapped: root.controller.openSearch()
        }
    }

    StateContainer {
        objectName: "orderListState"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        state: root.controller.loadState
        onRetry: root.controller.loadOrdersWithPeriod(true, true, false)

        PullToRefreshList {
            objectName: "orderList"
            anchors.fill: parent
            model: root.controller.orders
            refreshController: root.controller.refreshController
            enablePullUp: true
            // Cards that scroll out are refilled with the orders that scroll in.
            reuseItems: true
            // A reusing list refills the rows of its cache buffer from the pool
            // at once, in the frame that asks for them: rows kept ahead save no
            // work, and a jump to the top would rebind them in the same frame
            // as the screen's.
            cacheBuffer: 0
            emptyView: Component { EmptyWidget {} }
            onRefresh: root.controller.loadOrdersWithPeriod(true, true, false)
            onLoadMore: root.controller.loadOrdersWithPeriod(true, false, false)
            delegate: OrderTaskItem {
                id: card
                required property int index
                objectName: "orderCard" + index
                width: ListView.view.width
                showType: TaskItemShowType.Finished
                TapHandler { onTapped: root.controller.goToDetail(card.index) }
                // The address keeps its presses: its plain tap comes as the card's.
                onTapped: root.controller.goToDetail(card.index)
            }
        }
    }
}
