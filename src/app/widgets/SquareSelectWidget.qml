pragma ComponentBehavior: Bound
import QtQuick
import Station

// A square tick box with its label, centred; only the box takes taps.
Item {
    id: root

    // The tick state; a caller that needs the values passes its own.
    property SquareSelectWidgetState model: SquareSelectWidgetState {}

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(row.implicitHeight, 24)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        Image {
            id: box
            objectName: "squareSelectBox"
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            source: UIUtil.assetUrl(root.model && root.model.isTicked ? "assets/images/selected_square.png"
                                                                      : "assets/images/unselect_square.png")

            MouseArea {
                anchors.fill: parent
                onClicked: if (root.model) root.model.toggle()
            }
        }

        Text {
            id: label
            textFormat: Text.PlainText
            objectName: "squareSelectLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.model ? root.model.labelText : ""
            font.pixelSize: 14 * TextScale.factor
            color: Theme.text
        }
    }
}
