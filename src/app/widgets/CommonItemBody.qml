pragma ComponentBehavior: Bound
import QtQuick
import Station

// The body of an order card: the delivery address with the navigation button
// and the distance, then a line of chips about the goods and the delivery.
// A long press on the address copies it; an order without a delivery point
// offers no navigation.
Item {
    id: root

    required property orderCardContent card

    // A plain tap on the address: the row's own tap, passed on.
    signal tapped()

    implicitHeight: chips.y + chips.height

    Text {
        id: address
        textFormat: Text.PlainText
        objectName: "address"
        x: 15
        width: root.width - 30 - 8 - nav.width
        text: root.card.addressLines
        color: "black"
        font.pixelSize: 16 * TextScale.factor
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight

        // The address takes its presses for itself (a tappable row around
        // the card does not see them): a long press copies, a plain tap is
        // the card's `tapped`, which the row opens the order with.
        MouseArea {
            objectName: "addressPress"
            anchors.fill: parent
            onPressAndHold: OrderCard.copyAddress(root.card.address, CommonUtil)
            onClicked: root.tapped()
        }
    }

    // The navigation button: the icon (built whatever the row, so that a
    // reused card taking an order with or without a delivery point only
    // shows or hides it), 8.5 points, then the distance. Its tap is its own:
    // the row under it does not open too.
    MouseArea {
        id: nav
        objectName: "navButton"
        anchors.right: parent.right
        anchors.rightMargin: 15
        width: (root.card.canNavigate ? navIcon.width + 8.5 : 0) + distance.width
        height: Math.max(root.card.canNavigate ? navIcon.height : 0, distance.height)
        enabled: root.card.canNavigate
        opacity: pressed ? 0.5 : 1
        onClicked: UrlUtil.openNav(root.card.navLatitude, root.card.navLongitude)

        Image {
            id: navIcon
            objectName: "navIcon"
            visible: root.card.canNavigate
            width: 22
            height: 22
            sourceSize.width: 66
            sourceSize.height: 66
            source: "qrc:/qt/qml/Station/app/assets/public/nav_roud_icon.png"
        }
        Text {
            id: distance
            textFormat: Text.PlainText
            objectName: "distance"
            x: root.card.canNavigate ? navIcon.width + 8.5 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.card.distance
            color: Theme.black87
            font.pixelSize: 14 * TextScale.factor
        }
    }

    Flow {
        id: chips
        objectName: "chips"
        x: 15
        // A 5-point gap under the first line when the order has a community.
        y: Math.max(address.height, nav.height) + (root.card.community !== "" ? 5 : 0)
        width: root.width - 30
        spacing: 8

        // A reused card that takes another row rebinds its chips in place.
        Repeater {
            model: ValueListModel { values: root.card.bodyChips }
            delegate: LineChip {}
        }
    }

    // One rectangle and its texts: the cabinet chip's line and the text after
    // it are drawn only when it has them (an empty text draws nothing).
    component LineChip: Rectangle {
        id: chip

        required property orderBodyChip value

        objectName: value.name
        width: tail.x + tail.implicitWidth + 4.5
        height: 22
        radius: 3
        color: value.fill
        border.width: 1
        border.color: value.border

        Text {
            id: label
            textFormat: Text.PlainText
            objectName: "chipText"
            x: 4.5
            anchors.verticalCenter: parent.verticalCenter
            text: chip.value.text
            color: chip.value.textColor
            font.pixelSize: 14 * TextScale.factor
        }
        Rectangle {
            id: divider
            x: label.x + label.implicitWidth
            width: chip.value.divider ? 1 : 0
            height: 22
            visible: chip.value.divider
            color: chip.value.textColor
        }
        Text {
            id: tail
            textFormat: Text.PlainText
            objectName: chip.value.tail !== "" ? "chipTail" : ""
            x: divider.x + divider.width
            anchors.verticalCenter: parent.verticalCenter
            text: chip.value.tail
            color: chip.value.textColor
            font.pixelSize: 14 * TextScale.factor
        }
    }
}
