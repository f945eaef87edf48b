pragma ComponentBehavior: Bound
import QtQuick
import Station

// Tab 0 of the main tab shell: today's counts, the on-time rate and the live counters.
StationPage {
    id: root
    objectName: "statisticsView"

    StatisticsController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService; socketIoService: SocketIoService; jpushUtil: JpushUtil; env: Env
        entryId: root.entryId
    }
    readonly property StatisticsController controller: Container.put(own) as StatisticsController
    Component.onCompleted: controller.start(root.arguments)

    StationTopBar {
        id: appBar
        width: parent.width
        z: 1
        title: root.controller.shopName !== "" ? root.controller.shopName : " "
        titleName: "shopTitle"
        titleIcon: "assets/svg/station_mark.svg"
        leadingIcon: "assets/svg/settings.svg"
        leadingName: "settingsIcon"
        onLeadingTapped: root.controller.openSettings()

        TopBarIcon {
            objectName: "qrIcon"
            visible: root.controller.vehicleEnabled
            anchors.right: parent.right
            anchors.rightMargin: 4
            icon: "assets/svg/qr_code_icon.svg"
            onTapped: root.controller.openOfflineQrcode()
        }
    }

    PullToRefreshList {
        id: list
        objectName: "statisticsList"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        clip: true
        model: 1
        delegate: Column {
            width: list.width
            HeaderPanel { width: parent.width; controller: root.controller }
            RealTimePanel { width: parent.width; controller: root.controller }
        }
        onRefresh: {
            root.controller.onRefresh()
            refreshController.finishRefresh()
        }
    }


    component HeaderDataItem: Item {
        id: item
        property string label
        property var count: 0
        signal tapped()
        implicitHeight: column.height
        Column {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Text { textFormat: Text.PlainText; objectName: "count"; text: String(item.count); font.pixelSize: 30 * TextScale.factor; color: "white" }
                Text { textFormat: Text.PlainText; text: " 单"; font.pixelSize: 12 * TextScale.factor; color: "white"; anchors.baseline: parent.children[0].baseline }
            }
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: item.label; font.pixelSize: 18 * TextScale.factor; color: "white" }
        }
        MouseArea { anchors.fill: parent; onClicked: item.tapped() }
    }

    component HeaderPanel: Item {
        id: panel
        property StatisticsController controller
        implicitHeight: box.height + 24

        Rectangle {
            id: box
            x: 12; y: 12
            width: panel.width - 24
            height: inner.height + 24
            radius: 8
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.headerTop }
                GradientStop { position: 1; color: Theme.primary }
            }

            Column {
                id: inner
                x: 12; y: 12
                width: box.width - 24
                spacing: 10

                Item {
                    width: parent.width
                    height: 24
                    Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "今日门店数据(单）"; color: "white"; font.pixelSize: 16 * TextScale.factor }
                    Text {
                        font.pixelSize: 14 * TextScale.factor
                        textFormat: Text.PlainText
                        objectName: "moreLink"
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        text: "更多 ›"
                        color: "white"
                        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: panel.controller.openRankings() }
                    }
                }

                Rectangle {
                    width: parent.width
                    height: frame.height
                    color: "transparent"
                    border.color: Theme.white40
                    radius: 6
                    Column {
                        id: frame
                        width: parent.width
                        bottomPadding: 10
                        spacing: 8
                        Rectangle {
                            width: parent.width
                            height: band.height + 12
                            color: "#33000000"
                            radius: 6
                            Column {
                                id: band
                                y: 6
                                width: parent.width
                                spacing: 6
                                Row {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    spacing: 4
                                    Image { source: UIUtil.assetUrl("assets/svg/clock_icon.svg"); width: 16; height: 16; sourceSize: Qt.size(16, 16); anchors.verticalCenter: parent.verticalCenter }
                                    Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; text: "配送准时率 "; color: "white" }
                                    Text {
                                        font.pixelSize: 14 * TextScale.factor
                                        textFormat: Text.PlainText
                                        objectName: "onTimeRate"
                                        text: panel.controller.onTimeRateText
                                        color: panel.controller.onTimeRateLow ? Theme.red : "white"
                                        font.bold: true
                                    }
                                }
                                Row {
                                    objectName: "originRates"
                                    visible: panel.controller.onTimeRates.length >= 2
                                    width: parent.width
                                    Repeater {
                                        model: panel.controller.onTimeRates
                                        delegate: Item {
                                            id: rateCell
                                            required property originOnTimeRate modelData
                                            required property int index
                                            width: band.width / Math.max(1, panel.controller.onTimeRates.length)
                                            height: 20
                                            Text { textFormat: Text.PlainText; objectName: "originRate-" + rateCell.index; anchors.centerIn: parent; text: rateCell.modelData.originName + rateCell.modelData.rate + "%"; color: "white"; font.pixelSize: 12 * TextScale.factor }
                                            Rectangle { visible: rateCell.index < panel.controller.onTimeRates.length - 1; anchors.right: parent.right; width: 1; height: 12; anchors.verticalCenter: parent.verticalCenter; color: Theme.white53 }
                                        }
                                    }
                                }
                            }
                        }
                        Row {
                            width: parent.width
                            HeaderDataItem {
                                objectName: "deliveredItem"
                                width: parent.width / 2
                                label: "配送完成›"
                                count: panel.controller.deliveredCount
                                onTapped: panel.controller.gotoDetailList(panel.controller.periodIndex, 0)
                            }
                            HeaderDataItem {
                                objectName: "overtimeItem"
                                width: parent.width / 2
                                label: "超时完成›"
                                count: panel.controller.overtimeCount
                                onTapped: panel.controller.gotoDetailList(panel.controller.periodIndex, 1)
                            }
                        }
                        Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: Math.min(parent.width, UIUtil.getRealSize(300)); height: 1; color: Theme.white40 }
                        Row {
                            width: parent.width
                            Item {
                                width: parent.width / 2; height: 24
                                Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; objectName: "unfinished"; anchors.centerIn: parent; text: panel.controller.unfinishCount + " 进行中"; color: "white" }
                            }
                            Item {
                                width: parent.width / 2; height: 24
                                Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; objectName: "canceled"; anchors.centerIn: parent; text: panel.controller.canceledCount + " 订单取消 ›"; color: "white" }
                                MouseArea { objectName: "canceledTap"; anchors.fill: parent; onClicked: panel.controller.gotoDetailList(panel.controller.periodIndex, 4) }
                            }
                        }
                    }
                }
            }
        }
    }

    component RealTimeContainerTitle: Column {
        id: containerTitle
        property url icon
        property string title
        property real gap: 0
        Item { width: 1; height: parent.gap }
        Row {
            spacing: 5
            Image { source: containerTitle.icon; height: 15; width: 15; sourceSize: Qt.size(15, 15) }
            Text { textFormat: Text.PlainText; text: containerTitle.title; font.pixelSize: 16 * TextScale.factor; color: "#FF077BFD" }
        }
        Item { width: 1; height: 12 }
    }

    // One counter cell; label, status, colour and count come from the cell model. The whole
    // column, box and label, takes the tap.
    component MenuItem: Item {
        id: menu
        property color cellColour
        property color numberColour
        required property var count
        required property string label
        required property int status
        required property string colour
        signal tapped(int status)
        readonly property int shown: (count === undefined || count === null) ? 0 : count
        implicitWidth: column.width
        implicitHeight: column.height
        Column {
            id: column
            spacing: 5
            Rectangle {
                width: 65; height: 40; radius: 5
                color: menu.cellColour
                Text {
                    textFormat: Text.PlainText
                    objectName: "number"
                    anchors.centerIn: parent
                    text: NumDisplayUtil.getDisplay(menu.shown)
                    color: menu.numberColour
                    font.pixelSize: (menu.shown <= 999 ? 25 : 16) * TextScale.factor
                }
            }
            Text { textFormat: Text.PlainText; objectName: "label"; anchors.horizontalCenter: parent.horizontalCenter; text: menu.label; font.pixelSize: 14 * TextScale.factor; color: Theme.text }
        }
        MouseArea { objectName: "cellTap"; anchors.fill: parent; onClicked: menu.tapped(menu.status) }
    }

    // The live counters: blocks and cells come from a model filled once, so
    // a new count changes one cell's number and rebuilds nothing.
    component RealTimePanel: Rectangle {
        id: live
        property StatisticsController controller
        // Gaps between the four cells of a row; never negative on a narrow window.
        readonly property real gap: Math.max(0, (width - 310) / 3)
        readonly property var colours: ({
            blue: ["#FFE9EFFA", Theme.primary], red: ["#FFFFEDE7", "#FFFF2400"],
            green: ["#FFE9F9E7", "#FF00B260"], orange: ["#FFFBF0E7", "#FFFB7600"]
        })
        color: "white"
        implicitHeight: blockColumn.height + 20

        Column {
            id: blockColumn
            y: 10
            width: parent.width
            Repeater {
                model: live.controller.liveCounters
                delegate: Column {
                    id: block
                    required property string title
                    required property string icon
                    required property var cells
                    required property int index
                    width: blockColumn.width
                    Rectangle { visible: block.index > 0; width: parent.width; height: 1; color: Theme.divider }
                    RealTimeContainerTitle {
                        x: 10
                        icon: UIUtil.assetUrl(block.icon)
                        title: block.title
                        gap: block.index === 0 ? 0 : 10
                    }
                    Grid {
                        columns: 4
                        leftPadding: 10
                        bottomPadding: 10
                        columnSpacing: live.gap
                        rowSpacing: 10
                        Repeater {
                            model: block.cells
                            delegate: MenuItem {
                                id: cell
                                objectName: "cell-" + block.title + "-" + cell.label
                                cellColour: live.colours[cell.colour][0]
                                numberColour: live.colours[cell.colour][1]
                                onTapped: status => live.controller.goRealTimeOrdersView(status)
                            }
                        }
                    }
                }
            }
        }
    }
}
