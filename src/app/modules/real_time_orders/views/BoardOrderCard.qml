pragma ComponentBehavior: Bound
import QtQuick
import Station

// An order card of the board's order tabs: header and body, the stamp of an
// exception, then the people of the order, its community and the tab's button.
// A tap that no inner control takes opens the order's detail.
Item {
    id: root

    required property orderCardContent card
    required property int index
    required property RealTimeOrdersController controller

    readonly property boardCardParts parts: controller.cardParts
    readonly property string action: controller.actionText
    readonly property bool showsButler: parts.butler
    readonly property bool showsRider: card.riderName !== ""
    readonly property bool showsCommunity: parts.community && card.community !== ""
    // The lower row, and the divider above it, only when the row has something to show.
    readonly property bool showsLowerRow: showsButler || showsRider || showsCommunity || action !== ""

    objectName: "orderCard" + index
    implicitHeight: 8 + frame.height

    Rectangle {
        id: frame
        y: 8
        width: root.width
        height: lower.y + lower.height + 8
        color: "white"

        TapHandler { onTapped: root.controller.goToDetail(root.index) }

        CommonItemHeader {
            id: header
            width: parent.width
            card: root.card
        }
        CommonItemBody {
            id: body
            objectName: "orderBody"
            y: header.height
            width: parent.width
            card: root.card
            // The address keeps its presses: its plain tap comes as the card's.
            onTapped: root.controller.goToDetail(root.index)
        }
        // The parts a card shows or hides as it takes another row (the divider, the
        // rider, the community line, the button and the stamp) are built once and
        // hidden: a hidden item draws nothing, and a reused card that changes its
        // row's kind rebuilds none of them. The butler part, which only one tab
        // shows, is built only there (a Repeater stands in for a Loader, which
        // refuses bound components in Qt 6.4).
        Rectangle {
            objectName: "divider"
            visible: root.parts.divider && root.showsLowerRow
            x: 15
            y: body.y + body.height + 8
            width: frame.width - 30
            height: 0.5
            color: Theme.cardDivider
        }

        Item {
            id: lower
            objectName: "lowerRow"
            visible: root.showsLowerRow
            x: 15
            y: root.showsLowerRow ? body.y + body.height + 16 : body.y + body.height
            width: parent.width - 30
            height: root.showsLowerRow ? Math.max(36, people.height) : 0

            Row {
                id: people
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (button.visible ? button.width + 10 : 0)
                spacing: 12

                Repeater {
                    model: root.showsButler ? 1 : 0
                    delegate: PersonPart {
                        objectName: "butlerPart"
                        label: "管家"
                        name: root.card.butlerName
                        emptyName: "暂未分配"
                        onCall: root.controller.callButler(root.index)
                    }
                }
                PersonPart {
                    objectName: "riderPart"
                    visible: root.showsRider
                    label: "骑手"
                    name: root.card.riderName
                    onCall: root.controller.callRider(root.index)
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "communityLine"
                    visible: root.showsCommunity
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, people.width)
                    text: root.showsCommunity ? "社区:  " + root.card.community : ""
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.text
                    font.pixelSize: 14 * TextScale.factor
                }
            }

            // The tab's button, when the tab has one.
            BoardButton {
                id: button
                objectName: "actionButton"
                visible: root.action !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.action
                onTapped: root.controller.tapAction(root.index)
            }
        }

        CardStamp {
            x: frame.width - 15 - width
            stamp: root.card.stamp
        }
    }
}
