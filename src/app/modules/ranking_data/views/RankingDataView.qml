pragma ComponentBehavior: Bound
import QtQuick
import Station

// "配送统计": history counts of a period or a custom range, and the rankings.
StationPage {
    id: root
    objectName: "rankingDataView"

    RankingDataController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService; env: Env
        entryId: root.entryId
    }
    readonly property RankingDataController controller: Container.put(own) as RankingDataController
    property bool vehicleEnabled: false
    Component.onCompleted: {
        vehicleEnabled = Env.isVehicleEnabled
        controller.start(root.arguments)
    }

    Rectangle { anchors.fill: parent; color: Theme.backgroundGrey }

    StationTopBar {
        id: appBar
        width: parent.width
        title: "配送统计"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()
    }

    Row {
        id: periodBar
        anchors.top: appBar.bottom
        width: parent.width
        height: 44
        Repeater {
            model: root.controller.periodTitles
            delegate: Item {
                id: periodTab
                required property string modelData
                required property int index
                readonly property bool chosen: index === root.controller.periodIndex
                objectName: "period-" + index
                width: periodBar.width / root.controller.periodTitles.length
                height: periodBar.height
                Rectangle { anchors.fill: parent; color: "white" }
                Text {
                    font.pixelSize: 14 * TextScale.factor
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: periodTab.modelData
                    font.bold: periodTab.chosen
                    color: periodTab.chosen ? Theme.primary : Theme.textSecondary
                }
                Rectangle {
                    visible: periodTab.chosen
                    anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
                    width: 24; height: 3; color: Theme.primary
                }
                MouseArea { anchors.fill: parent; onClicked: root.controller.onPeriodChanged(periodTab.index) }
            }
        }
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: periodBar.bottom; bottom: parent.bottom; bottomMargin: SafeArea.bottom }
        contentHeight: content.height
        clip: true

        Column {
            id: content
            width: scroller.width

            HeaderPanel { width: parent.width; controller: root.controller }

            CornerRect {
                objectName: "rankingStrip"
                width: parent.width
                height: 44
                radius: 8
                roundBottomLeft: false
                roundBottomRight: false
                color: "white"
                Text { textFormat: Text.PlainText; x: 16; anchors.verticalCenter: parent.verticalCenter; text: "送单排行榜"; font.bold: true; font.pixelSize: 16 * TextScale.factor }
                Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; text: root.controller.shopName; color: Theme.textSecondary }
            }

            Rectangle {
                width: parent.width
                height: 40
                color: "white"
                Row {
                    id: rankBar
                    anchors.fill: parent
                    readonly property real gap: Math.max(0, (width - 50 * root.controller.rankTitles.length) / Math.max(1, root.controller.rankTitles.length))
                    // A gap before each tab, none after the last.
                    leftPadding: gap
                    spacing: gap
                    Repeater {
                        model: root.controller.rankTitles
                        delegate: Item {
                            id: rankTab
                            required property string modelData
                            required property int index
                            objectName: "rank-" + index
                            width: 50; height: 40
                            Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; anchors.centerIn: parent; text: rankTab.modelData; color: rankTab.index === root.controller.rankIndex ? Theme.primary : Theme.textSecondary }
                            Rectangle { visible: rankTab.index === root.controller.rankIndex; anchors.bottom: parent.bottom; width: parent.width; height: 3; color: Theme.primary }
                            MouseArea { anchors.fill: parent; onClicked: root.controller.onTapRankTitle(rankTab.index) }
                        }
                    }
                }
            }

            Text {
                font.pixelSize: 14 * TextScale.factor
                textFormat: Text.PlainText
                objectName: "customNotice"
                visible: root.controller.isCustomRange
                width: parent.width
                height: 60
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "不支持自定义时段排行~"
                color: Theme.disabled
            }
            Repeater {
                model: root.controller.isCustomRange ? [] : root.controller.rankings
                delegate: RankingItem {
                    required property rankingRow modelData
                    width: content.width
                    controller: root.controller
                    row: modelData
                    isVehicle: root.controller.rankIndex === 3
                }
            }
        }
    }

    component HeaderDataItem: Item {
        id: item
        property string label
        property var count: 0
        property bool tappable: true
        signal tapped()
        implicitHeight: column.height
        Column {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: item.label; color: "white"; font.pixelSize: 16 * TextScale.factor }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Text { textFormat: Text.PlainText; objectName: "count"; text: String(item.count); font.pixelSize: 30 * TextScale.factor; color: "white" }
                Text { textFormat: Text.PlainText; text: " 单"; font.pixelSize: 12 * TextScale.factor; color: "white" }
            }
        }
        MouseArea { anchors.fill: parent; enabled: item.tappable; onClicked: item.tapped() }
    }

    component HeaderPanel: Rectangle {
        id: panel
        property RankingDataController controller
        implicitHeight: inner.height + 24
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.headerTop }
            GradientStop { position: 1; color: Theme.primary }
        }
        Column {
            id: inner
            x: 12; y: 12
            width: panel.width - 24
            spacing: 10
            Item {
                width: parent.width
                height: 26
                Text {
                    textFormat: Text.PlainText
                    objectName: "panelTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.controller.periodTitles[panel.controller.periodIndex] + "门店数据(单）"
                    color: "white"; font.pixelSize: 16 * TextScale.factor
                }
                Rectangle {
                    objectName: "rangeChip"
                    visible: panel.controller.periodIndex === 3
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: chipText.width + 16; height: 24; radius: 12
                    color: "#33FFFFFF"
                    Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: panel.controller.rangeText; color: "white" }
                    MouseArea { anchors.fill: parent; onClicked: panel.controller.selectDataPeriod() }
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Image { source: UIUtil.assetUrl("assets/svg/clock_icon.svg"); width: 16; height: 16; sourceSize: Qt.size(16, 16); anchors.verticalCenter: parent.verticalCenter }
                Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; text: "配送准时率 "; color: "white" }
                Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; objectName: "onTimeRate"; text: panel.controller.onTimeRateText; color: panel.controller.onTimeRateLow ? Theme.red : "white"; font.bold: true }
            }
            Row {
                visible: panel.controller.onTimeRates.length >= 2
                width: parent.width
                Repeater {
                    model: panel.controller.onTimeRates
                    delegate: Item {
                        id: rateCell
                        required property originOnTimeRate modelData
                        required property int index
                        width: inner.width / Math.max(1, panel.controller.onTimeRates.length)
                        height: 20
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: rateCell.modelData.originName + rateCell.modelData.rate + "%"; color: "white"; font.pixelSize: 12 * TextScale.factor }
                        Rectangle { visible: rateCell.index < panel.controller.onTimeRates.length - 1; anchors.right: parent.right; width: 1; height: 12; anchors.verticalCenter: parent.verticalCenter; color: Theme.white53 }
                    }
                }
            }
            Row {
                width: parent.width
                HeaderDataItem { objectName: "rankDelivered"; width: parent.width / 2; label: "配送完成›"; count: panel.controller.deliveredCount; onTapped: panel.controller.gotoDetailList(panel.controller.periodIndex, 0) }
                HeaderDataItem { objectName: "rankOvertime"; width: parent.width / 2; label: "超时完成›"; count: panel.controller.overtimeCount; onTapped: panel.controller.gotoDetailList(panel.controller.periodIndex, 1) }
            }
            Row {
                id: smallRow
                width: parent.width
                readonly property var cells: root.vehicleEnabled
                    ? [["蜂鸟完成", panel.controller.externalElemeCount, 5], ["自提完成", panel.controller.selfTakenCount, 6], ["订单取消", panel.controller.canceledCount, 4]]
                    : [["自提完成", panel.controller.selfTakenCount, 6], ["订单取消", panel.controller.canceledCount, 4]]
                Repeater {
                    model: smallRow.cells
                    delegate: Item {
                        id: small
                        required property var modelData
                        required property int index
                        objectName: "small-" + modelData[0]
                        width: inner.width / (root.vehicleEnabled ? 3 : 2)
                        height: 44
                        Column {
                            anchors.centerIn: parent
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: String(small.modelData[1]); color: "white"; font.pixelSize: 18 * TextScale.factor }
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: small.modelData[0] + " ›"; color: "white"; font.pixelSize: 12 * TextScale.factor }
                        }
                        MouseArea { anchors.fill: parent; onClicked: panel.controller.gotoDetailList(panel.controller.periodIndex, small.modelData[2]) }
                        Rectangle { objectName: "smallDivider"; visible: small.index < smallRow.cells.length - 1; anchors.right: parent.right; width: 1; height: 20; anchors.verticalCenter: parent.verticalCenter; color: Theme.white53 }
                    }
                }
            }
        }
    }

    component RankingItem: Rectangle {
        id: rowItem
        property RankingDataController controller
        property rankingRow row
        property bool isVehicle: false
        readonly property var place: row.ranking
        height: 56
        color: "white"
        Row {
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            spacing: 10
            Item {
                width: 30; height: 30
                Image {
                    anchors.fill: parent
                    visible: rowItem.place >= 1 && rowItem.place <= 3
                    source: rowItem.place >= 1 && rowItem.place <= 3 ? UIUtil.assetUrl(["", "assets/images/gold.png", "assets/images/silver.png", "assets/images/copper.png"][rowItem.place]) : ""
                }
                Text {
                    font.pixelSize: 14 * TextScale.factor
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    visible: !(rowItem.place >= 1 && rowItem.place <= 3)
                    text: rowItem.place === undefined || rowItem.place === null ? "" : String(rowItem.place)
                    font.bold: true
                }
            }
            Text {
                font.pixelSize: 14 * TextScale.factor
                textFormat: Text.PlainText
                objectName: "rankName"
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                text: rowItem.controller ? rowItem.controller.displayName(rowItem.row.name, rowItem.isVehicle) : ""
                font.bold: true
                elide: Text.ElideRight
            }
        }
        Row {
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            spacing: 10
            Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "完成 " + (rowItem.row.taskCount ?? 0) + " 单" }
            Column {
                width: 105
                Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; anchors.right: parent.right; text: "准时率 "; color: Theme.textSecondary }
                Text { font.pixelSize: 14 * TextScale.factor; textFormat: Text.PlainText; anchors.right: parent.right; text: (rowItem.controller ? rowItem.controller.rateText(rowItem.row.onTimeRate) : "") + "%" }
            }
        }
    }
}
