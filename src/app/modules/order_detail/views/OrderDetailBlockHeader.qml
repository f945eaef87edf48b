pragma ComponentBehavior: Bound
import QtQuick
import Station

// The head of a block of the order detail: an icon and a bold title, then at
// the right either "更多" (the delivery block) or the report's content, blue
// and tappable when it is too long to read on one line.
Rectangle {
    id: root

    // A Header item of OrderDetailLayout.
    property orderDetailItem header

    readonly property bool delivery: header.headerType === undefined

    signal moreTapped()
    signal contentTapped()

    implicitHeight: 48
    color: "white"

    Row {
        id: titleRow
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            sourceSize: Qt.size(60, 60)
            source: UIUtil.assetUrl(root.header.icon)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "headerTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: root.header.title
            color: Theme.text
            font.pixelSize: 16 * TextScale.factor
            font.bold: true
        }
        Rectangle {
            objectName: "overflowTag"
            visible: root.header.overflow
            anchors.verticalCenter: parent.verticalCenter
            width: overflowText.implicitWidth + 8
            height: 18
            radius: 3
            color: "#FFFEF4DD"
            border.width: 1
            border.color: "#FFF88C38"
            Text {
                id: overflowText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "外溢"
                color: "#FFF4800E"
                font.pixelSize: 12 * TextScale.factor
            }
        }
    }

    Row {
        objectName: "moreLink"
        visible: root.delivery
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "更多 "
            color: Theme.textHint
            font.pixelSize: 14 * TextScale.factor
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            sourceSize: Qt.size(42, 42)
            source: UIUtil.assetUrl("assets/svg/arrow_forward_ios_rounded.svg")
        }
        TapHandler { onTapped: root.moreTapped() }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "headerContent"
        visible: !root.delivery
        anchors.left: titleRow.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: root.header.content
        elide: Text.ElideRight
        maximumLineCount: 1
        color: root.header.longContent ? Theme.primary : "black"
        font.pixelSize: 14 * TextScale.factor
        TapHandler { onTapped: if (root.header.longContent) root.contentTapped() }
    }
}
