// Not bound: the list's Loaders build the item components below in contexts of their own.
import QtQuick
import Station

// One order in full: its card, goods, receiver, times, exception reports with
// their photos, the delivery steps with their people, the sign-off and the
// actions its state allows.
StationPage {
    id: root

    OrderDetailController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        urlUtil: UrlUtil
        entryId: root.entryId
    }
    // A detail page still registered (another order's, under this one) would
    // otherwise be handed out in place of ours.
    readonly property OrderDetailController controller: root.registerOwn()
    Component.onCompleted: controller.start(root.arguments)

    function registerOwn(): OrderDetailController {
        Container.remove("OrderDetailController")
        return Container.put(own) as OrderDetailController
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "订单详情"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Flickable {
        id: scroller
        objectName: "detailList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        contentHeight: body.height + 30
        clip: true

        Column {
            id: body
            width: scroller.width

            OrderTaskItem {
                objectName: "orderCard"
                width: parent.width
                card: root.controller.card
                showType: TaskItemShowType.Detail
            }

            // The goods: the first line only while collapsed.
            Rectangle {
                objectName: "goods"
                visible: root.controller.goodsLines.length > 0
                width: parent.width
                height: goodsColumn.height
                color: "white"

                Column {
                    id: goodsColumn
                    width: parent.width
                    Repeater {
                        model: root.controller.goodsLines
                        delegate: Item {
                            id: line
                            required property orderGoodsLine modelData
                            required property int index
                            objectName: "goodsLine" + index
                            width: goodsColumn.width
                            height: Math.max(name.implicitHeight, 20) + 16
                            Text {
                                id: name
                                textFormat: Text.PlainText
                                x: 15
                                y: 8
                                width: Math.min(implicitWidth, parent.width - 30 - spec.implicitWidth - 8 - amount.implicitWidth - 8)
                                text: line.modelData.name
                                wrapMode: Text.WrapAnywhere
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: Theme.text
                                font.pixelSize: 14 * TextScale.factor
                            }
                            Text {
                                id: spec
                                textFormat: Text.PlainText
                                anchors.left: name.right
                                anchors.leftMargin: 8
                                y: 8
                                text: line.modelData.spec
                                color: Theme.textHint
                                font.pixelSize: 13 * TextScale.factor
                            }
                            Text {
                                id: amount
                                textFormat: Text.PlainText
                                objectName: "goodsAmount"
                                anchors.right: parent.right
                                anchors.rightMargin: 15
                                y: 8
                                text: line.modelData.amount
                                color: Theme.text
                                font.pixelSize: 14 * TextScale.factor
                            }
                        }
                    }
                    Item {
                        objectName: "goodsToggle"
                        visible: root.controller.goodsToggleText !== ""
                        width: parent.width
                        height: root.controller.goodsToggleText !== "" ? 36 : 0
                        Row {
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                objectName: "goodsToggleText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.controller.goodsToggleText
                                color: Theme.textHint
                                font.pixelSize: 13 * TextScale.factor
                            }
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12
                                height: 12
                                rotation: root.controller.goodsCollapsed ? 90 : -90
                                sourceSize: Qt.size(36, 36)
                                source: UIUtil.assetUrl("assets/svg/arrow_forward_ios_rounded.svg")
                            }
                        }
                        TapHandler { onTapped: root.controller.toggleGoods() }
                    }
                }
            }

            Repeater {
                model: root.controller.rows
                delegate: Loader {
                    id: entry
                    required property orderDetailItem modelData
                    required property int index
                    width: body.width
                    sourceComponent: {
                        switch (modelData.kind) {
                        case OrderDetailItemKind.Gap: return gapItem
                        case OrderDetailItemKind.LocationLink: return locationLinkItem
                        case OrderDetailItemKind.Receiver: return receiverItem
                        case OrderDetailItemKind.Row: return rowItem
                        case OrderDetailItemKind.Header: return headerItem
                        case OrderDetailItemKind.Caption: return captionItem
                        case OrderDetailItemKind.Photos: return photosItem
                        }
                        return null
                    }
                    onLoaded: {
                        item.entry = Qt.binding(() => entry.modelData)
                        item.entryIndex = entry.index
                    }
                }
            }

            // The actions the order's state allows, at the right end.
            Item {
                width: parent.width
                height: root.controller.actions.length > 0 ? 64 : 0
                Row {
                    id: actionRow
                    objectName: "actionRow"
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Repeater {
                        model: root.controller.actions
                        delegate: Rectangle {
                            id: button
                            required property orderDetailAction modelData
                            objectName: "action-" + modelData.key
                            width: buttonText.implicitWidth + 24
                            height: 34
                            radius: 17
                            color: "white"
                            border.width: 1
                            border.color: Theme.primary
                            Text {
                                id: buttonText
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: button.modelData.label
                                color: Theme.primary
                                font.pixelSize: 14 * TextScale.factor
                            }
                            TapHandler { onTapped: root.controller.runAction(button.modelData.operation) }
                        }
                    }
                }
            }
        }
    }

    // The kinds of item of the list; each gets its entry when loaded.
    Component {
        id: gapItem
        Item {
            property orderDetailItem entry
            property int entryIndex
            height: 10
        }
    }
    Component {
        id: locationLinkItem
        Rectangle {
            property orderDetailItem entry
            property int entryIndex
            objectName: "locationLink"
            height: 48
            color: "white"
            Text {
                textFormat: Text.PlainText
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                text: "查看订单位置"
                color: Theme.text
                font.pixelSize: 14 * TextScale.factor
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: "进入 "; color: Theme.textHint; font.pixelSize: 14 * TextScale.factor }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    sourceSize: Qt.size(42, 42)
                    source: UIUtil.assetUrl("assets/svg/arrow_forward_ios_rounded.svg")
                }
            }
            TapHandler { onTapped: root.controller.goLocationMap() }
        }
    }
    Component {
        id: receiverItem
        Rectangle {
            id: receiver
            property orderDetailItem entry
            property int entryIndex
            objectName: "receiverRow"
            height: 48
            color: "white"
            Row {
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; width: 70; text: "顾客"; color: Theme.textHint; font.pixelSize: 14 * TextScale.factor }
                Text {
                    textFormat: Text.PlainText
                    objectName: "receiverName"
                    text: receiver.entry.name
                    color: Theme.text
                    font.pixelSize: 14 * TextScale.factor
                }
            }
            Image {
                anchors.right: parent.right
                anchors.rightMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                sourceSize: Qt.size(66, 66)
                source: UIUtil.assetUrl("assets/svg/phone_round.svg")
            }
            TapHandler { onTapped: root.controller.call(receiver.entry.name, receiver.entry.mobile ?? "") }
        }
    }
    Component {
        id: rowItem
        OrderDetailRow {
            id: detailRow
            property orderDetailItem entry
            property int entryIndex
            objectName: "row-" + entry.label
            label: entry.label
            value: entry.value
            showCopy: entry.showCopy
            tail: entry.tail
            tailCalls: entry.callNumber !== undefined
            onCopyTapped: root.controller.copyText(detailRow.entry.value)
            onTailTapped: root.controller.call(detailRow.entry.callName ?? "", detailRow.entry.callNumber ?? "")
        }
    }
    Component {
        id: headerItem
        OrderDetailBlockHeader {
            id: blockHeader
            property orderDetailItem entry
            property int entryIndex
            objectName: "header" + entryIndex
            header: entry
            onMoreTapped: root.controller.goDeliveryLog()
            onContentTapped: root.controller.showContent(blockHeader.entry.title, blockHeader.entry.content)
        }
    }
    Component {
        id: captionItem
        Rectangle {
            id: caption
            property orderDetailItem entry
            property int entryIndex
            objectName: "caption" + entryIndex
            height: 36
            color: "white"
            Text {
                textFormat: Text.PlainText
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                text: caption.entry.text
                color: Theme.textSecondary
                font.pixelSize: 14 * TextScale.factor
            }
        }
    }
    Component {
        id: photosItem
        OrderDetailPhotoGrid {
            id: photoGrid
            property orderDetailItem entry
            property int entryIndex
            objectName: "photos" + entryIndex
            images: entry.images
            screenWidth: root.width
            onPhotoTapped: (image) => root.controller.openPhoto(photoGrid.entry.images, image)
        }
    }
}
