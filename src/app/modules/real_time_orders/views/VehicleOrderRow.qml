pragma ComponentBehavior: Bound
import QtQuick
import Station

// An order other than a box order inside a vehicle card: header and body, then
// its loader or butler and the tab's "改派".
Rectangle {
    id: root

    required property orderCardContent card
    required property int row
    required property RealTimeOrdersController controller

    readonly property boardCardParts parts: controller.cardParts
    // On 待取货 the button stands a little lower.
    readonly property real buttonTop: root.controller.status === 10 ? 15 : 0

    objectName: "vehicleOrderRow"
    height: lower.y + lower.height + 8
    radius: 6
    color: "white"

    TapHandler { onTapped: root.controller.goToDetail(root.row) }

    CommonItemHeader {
        id: header
        width: parent.width
        card: root.card
    }
    CommonItemBody {
        id: body
        y: header.height
        width: parent.width
        card: root.card
        // The address keeps its presses: its plain tap comes as the row's.
        onTapped: root.controller.goToDetail(root.row)
    }
    Rectangle {
        id: divider
        objectName: "divider"
        visible: root.parts.divider
        x: 15
        y: body.y + body.height + 8
        width: parent.width - 30
        height: 0.5
        color: Theme.cardDivider
    }
    Item {
        id: lower
        x: 15
        y: divider.y + 8
        width: parent.width - 30
        height: Math.max(36, button.height + root.buttonTop)

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            PersonPart {
                objectName: "loaderPart"
                visible: root.parts.loader
                label: "装货"
                name: root.card.loaderName
                alwaysCallable: true
                onCall: root.controller.callLoader(root.row)
            }
            PersonPart {
                objectName: "butlerPart"
                visible: root.parts.butler
                label: "管家"
                name: root.card.butlerName
                emptyName: "暂未分配"
                onCall: root.controller.callButler(root.row)
            }
        }
        BoardButton {
            id: button
            objectName: "actionButton"
            visible: root.controller.actionText !== ""
            anchors.right: parent.right
            y: root.buttonTop
            text: root.controller.actionText
            onTapped: root.controller.tapAction(root.row)
        }
    }
}
