pragma ComponentBehavior: Bound
import QtQuick
import Station

// A white top bar without shadow: a centred title and, at the left, an
// optional 30-point icon that reports taps.
Rectangle {
    id: root

    property string title: ""
    property color titleColor: Theme.text
    // An asset path ("assets/svg/settings.svg"); empty for no icon.
    property string leadingIcon: ""

    signal leadingTapped()

    // The bar's own row sits under the top safe-area inset; its colour fills the inset.
    implicitHeight: 56 + SafeArea.top
    color: "white"

    Item {
        id: row
        objectName: "topBarRow"
        y: SafeArea.top
        width: parent.width
        height: parent.height - SafeArea.top
    }

    Text {
        textFormat: Text.PlainText
        objectName: "topBarTitle"
        anchors.centerIn: row
        text: root.title
        color: root.titleColor
        font.pixelSize: 18 * TextScale.factor
        font.weight: Font.Medium
    }

    Item {
        objectName: "topBarLeading"
        visible: root.leadingIcon !== ""
        width: 48
        height: row.height
        y: row.y
        anchors.left: parent.left
        anchors.leftMargin: 4

        Image {
            anchors.centerIn: parent
            width: 30
            height: 30
            sourceSize: Qt.size(60, 60)
            source: root.leadingIcon === "" ? "" : UIUtil.assetUrl(root.leadingIcon)
        }

        TapHandler {
            onTapped: root.leadingTapped()
        }
    }
}
