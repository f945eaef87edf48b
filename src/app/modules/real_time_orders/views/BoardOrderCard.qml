pragma ComponentBehavior: Bound
import QtQuick
import Station

// An order card of the board's order tabs: header and body, the stamp of an
// exception, then the people of the order, its community and the tab's button.
// A tap that no inner control takes opens the order's detail.
Item {
    id: root

    required property var task
    required property int index
    required property RealTimeOrdersController controller

    readonly property var parts: controller.cardParts
    readonly property string action: controller.actionText
    readonly property bool showsButler: parts.butler
    readonly property bool showsRider: (task.riderName ?? "") !== ""
    readonly property bool showsCommunity: parts.community && (task.community ?? "") !== ""
    // The lower row, and the divider above it, only when the row has something to show.
    readonly property bool showsLowerRow: showsButler || showsRider || showsCommunity || action !== ""

    objectName: "orderCard" + index
    implicitHeight: 8 + card.height

    Rectangle {
        id: card
        y: 8
        width: root.width
        height: lower.y + lower.height + 8
        color: "white"

        TapHandler { onTapped: root.controller.goToDetail(root.index) }

        CommonItemHeader {
            id: header
            width: parent.width
            task: root.task
        }
        CommonItemBody {
            id: body
            objectName: "orderBody"
            y: header.height
            width: parent.width
            task: root.task
            // The address keeps its presses: its plain tap comes as the card's.
            onTapped: root.controller.goToDetail(root.index)
        }
        Rectangle {
            id: divider
            objectName: "divider"
            visible: root.parts.divider && root.showsLowerRow
            x: 15
            y: body.y + body.height + 8
            width: parent.width - 30
            height: 0.5
            color: "#FFE0E0E0"
        }

        Item {
            id: lower
            objectName: "lowerRow"
            visible: root.showsLowerRow
            x: 15
            y: visible ? divider.y + 8 : body.y + body.height
            width: parent.width - 30
            height: visible ? Math.max(36, people.height) : 0

            Row {
                id: people
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (button.visible ? button.width + 10 : 0)
                spacing: 12

                PersonPart {
                    objectName: "butlerPart"
                    visible: root.showsButler
                    label: "管家"
                    name: root.task.butlerName ?? ""
                    emptyName: "暂未分配"
                    onCall: root.controller.callButler(root.index)
                }
                PersonPart {
                    objectName: "riderPart"
                    visible: root.showsRider
                    label: "骑手"
                    name: root.task.riderName ?? ""
                    onCall: root.controller.callRider(root.index)
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "communityLine"
                    visible: root.showsCommunity
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, people.width)
                    text: "社区:  " + (root.task.community ?? "")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.text
                    font.pixelSize: 14 * TextScale.factor
                }
            }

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

        Image {
            objectName: "abnormalStamp"
            visible: root.task.abnormalCategory === 1 || root.task.abnormalCategory === 2
            x: card.width - 15 - width
            width: 120
            height: 120
            sourceSize: Qt.size(360, 360)
            source: !visible ? ""
                    : UIUtil.assetUrl(root.task.abnormalCategory === 1 ? "assets/images/abnormal_take.png"
                                                                        : "assets/images/abnormal_deliver.png")
        }
    }
}
