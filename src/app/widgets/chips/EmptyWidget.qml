pragma ComponentBehavior: Bound
import QtQuick
import Station

// The placeholder of an empty list; fades in once when first shown.
Rectangle {
    id: root

    // Space above the picture; the dispatch page passes 40. (Items already have
    // a "top" anchor line, hence the longer name.)
    property real topSpace: 142.5

    implicitWidth: Window.width
    implicitHeight: column.y + column.implicitHeight
    color: Theme.divider
    opacity: 0

    Column {
        id: column
        y: root.topSpace
        anchors.horizontalCenter: parent.horizontalCenter

        Image {
            objectName: "emptyImage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 192
            height: 126.5
            sourceSize: Qt.size(192 * 3, 126.5 * 3)
            source: UIUtil.assetUrl("assets/public/nodata_placeholder.svg")
        }
        Item { width: 1; height: 37 }
        Text {
            textFormat: Text.PlainText
            objectName: "emptyText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "暂无数据"
            color: Theme.disabled
            font.pixelSize: 17 * TextScale.factor
        }
        Item { width: 1; height: 23 }
    }

    NumberAnimation {
        target: root
        property: "opacity"
        running: true
        from: 0
        to: 1
        duration: 600
    }
}
