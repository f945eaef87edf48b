// Not a bound-component file: Qt 6.4 cannot build a bound ListView footer.
import QtQuick
import Station

// The pull-to-refresh list every list page uses: pulling down past the
// header's trigger and letting go asks for a refresh, scrolling to the end
// asks for the next page (with `enablePullUp`). Each gesture asks once; the
// page ends the work with `refreshController.finishRefresh()` /
// `finishLoad(noMore)`, or hands in a RefreshController its own controller
// owns. Rows come from `model` and `delegate` as in any ListView; while the
// model has none, `emptyView` shows in their place and the list can still be
// pulled.
ListView {
    id: root

    property RefreshController refreshController: RefreshController {}
    property bool enablePullDown: true
    property bool enablePullUp: false
    property Component emptyView: null

    signal refresh()
    signal loadMore()

    readonly property bool refreshing: refreshController.headerMode === RefreshController.Processing
                                       || refreshController.headerMode === RefreshController.Processed
    // Where the content rests: the header's height further down while it shows its work.
    readonly property real restY: originY - topMargin

    clip: true
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    topMargin: refreshing ? headerIndicator.height : 0

    Behavior on topMargin {
        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    onContentYChanged: {
        if (dragging && enablePullDown)
            refreshController.headerPulled(restY - contentY)
        if (moving && enablePullUp && count > 0 && contentY > restY
                && contentY + height >= contentHeight + originY - 70)
            refreshController.footerReached()
    }
    onDraggingChanged: {
        if (!dragging)
            refreshController.released()
    }
    onTopMarginChanged: {
        if (!moving)
            returnToBounds()
    }

    Connections {
        target: root.refreshController
        function onRefresh(): void { root.refresh() }
        function onLoadMore(): void { root.loadMore() }
    }

    // The header sits just above the first row and comes into view as the list
    // is pulled. It and the empty view live in the content, which moves with
    // the finger: an item declared in a ListView stays a child of the view.
    Item {
        id: headerIndicator
        objectName: "refreshHeader"
        parent: root.contentItem
        y: root.originY - height
        width: root.width
        height: root.refreshController.triggerOffset
        visible: root.enablePullDown && (root.contentY < root.originY || root.refreshing)

        Column {
            anchors.centerIn: parent
            spacing: 4

            Text {
                textFormat: Text.PlainText
                objectName: "refreshHeaderText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.refreshController.headerText
                color: root.refreshController.header.textColor
                font.pixelSize: 16 * TextScale.factor
            }
            Text {
                textFormat: Text.PlainText
                objectName: "refreshHeaderMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text !== ""
                text: root.refreshController.headerMessage
                color: root.refreshController.header.messageColor
                font.pixelSize: 12 * TextScale.factor
            }
        }
    }

    // A Repeater builds the empty view: Qt 6.4's Loader refuses bound components.
    // It stands for a list that has no rows, not for one that has no model yet
    // (a tab page that is not shown): pages laid out beside or under the shown
    // one would show it through the gaps between its rows.
    Item {
        objectName: "emptyView"
        parent: root.contentItem
        y: root.originY
        width: root.width
        height: childrenRect.height

        Repeater {
            model: root.count === 0 && root.model !== null && root.model !== undefined
                   && root.emptyView !== null ? 1 : 0
            delegate: root.emptyView
        }
    }

    footer: Item {
        objectName: "refreshFooter"
        width: root.width
        height: root.enablePullUp && root.count > 0 ? 50 : 0
        visible: height > 0

        Column {
            anchors.centerIn: parent
            spacing: 4

            Text {
                textFormat: Text.PlainText
                objectName: "refreshFooterText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.refreshController.footerText
                color: root.refreshController.footer.textColor
                font.pixelSize: 16 * TextScale.factor
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text !== ""
                text: root.refreshController.footerMessage
                color: root.refreshController.footer.messageColor
                font.pixelSize: 12 * TextScale.factor
            }
        }
    }
}
