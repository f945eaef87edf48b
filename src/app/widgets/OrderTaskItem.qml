pragma ComponentBehavior: Bound
import QtQuick
import Station

// An order card: the header over the body of its task type (delivery, loading
// or relay), with a stamp for an order with an exception. A box order shows its
// packages, orders and vehicle in place of the body.
//
//     delegate: OrderTaskItem { width: ListView.view.width } // the "card" role fills `card`
Item {
    id: root

    // A plain tap on the address, which keeps its presses for itself: the
    // row opens the order on it as on a tap anywhere else on the card.
    signal tapped()

    // What the card shows of its order, composed in C++ (OrderCardContent).
    required property orderCardContent card
    property int showType: TaskItemShowType.Detail

    implicitHeight: 8 + frame.height

    Rectangle {
        id: frame
        y: 8
        width: root.width
        height: content.y + content.height + (root.card.boxOrder || root.card.loading ? 0 : 5) + 8
        color: "white"

        CommonItemHeader {
            id: header
            objectName: "header"
            width: parent.width
            card: root.card
        }

        // A card builds the body only for a row that shows it (a box order
        // shows its chips in its place). A Repeater stands in for a Loader,
        // which refuses bound components in Qt 6.4.
        Column {
            id: content
            y: header.height
            width: parent.width

            Repeater {
                model: root.card.boxOrder ? 0 : 1
                // The loading body sits a further 15 points in on each side.
                delegate: CommonItemBody {
                    objectName: "body"
                    x: root.card.loading ? 15 : 0
                    width: content.width - 2 * x
                    card: root.card
                    onTapped: root.tapped()
                }
            }

            // Empty but for a box order's chips.
            Row {
                objectName: "boxChips"
                visible: root.card.boxOrder
                x: 15
                spacing: 8

                // A reused card that takes another row rebinds its chips in place.
                Repeater {
                    model: ValueListModel { values: root.card.boxChips }
                    delegate: Rectangle {
                        id: chip

                        required property orderBodyChip value

                        objectName: value.name
                        width: label.implicitWidth + 9
                        height: 22
                        radius: 3
                        color: value.fill
                        border.width: 1
                        border.color: value.border

                        Text {
                            id: label
                            textFormat: Text.PlainText
                            objectName: "chipText"
                            anchors.centerIn: parent
                            text: chip.value.text
                            color: chip.value.textColor
                            font.pixelSize: 14 * TextScale.factor
                        }
                    }
                }
            }
        }

        CardStamp {
            x: frame.width - 15 - width
            stamp: root.card.stamp
        }
    }
}
