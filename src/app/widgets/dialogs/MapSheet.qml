pragma ComponentBehavior: Bound
import QtQuick
import Station

// The map-app sheet: the two navigation apps and a separate "取消" row, each
// with a thin edge, over a dimmed page. A pick leaves the sheet open; only
// "取消" or a dismissal closes it.
StationSheet {
    id: root

    readonly property MapSheetState sheet: root.arguments.handle as MapSheetState

    enterDuration: 1
    dimsBeneath: true
    implicitHeight: column.implicitHeight + 10

    component AppRow: CornerRect {
        id: row
        property string icon
        property string name
        signal tapped()
        height: 50
        color: "white"

        PanelEdge {}

        Row {
            anchors.centerIn: parent
            spacing: 10

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                source: UIUtil.assetUrl(row.icon)
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: row.name
                color: Theme.primary
                font.pixelSize: UIUtil.getRealSize(16) * TextScale.factor
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: row.tapped()
        }
    }

    Column {
        id: column
        x: 15
        width: root.width - 30

        AppRow {
            objectName: "mapSheetBaidu"
            radius: 8
            roundBottomLeft: false
            roundBottomRight: false
            icon: "assets/images/baidu_icon.png"
            name: "百度地图"
            width: parent.width
            onTapped: if (root.sheet) root.sheet.choose(MapType.Baidu)
        }
        Rectangle {
            width: parent.width
            height: 0.5
            color: "#FFFEFEFE"
        }
        AppRow {
            objectName: "mapSheetAmap"
            radius: 8
            roundTopLeft: false
            roundTopRight: false
            icon: "assets/images/amap_icon.png"
            name: "高德地图"
            width: parent.width
            onTapped: if (root.sheet) root.sheet.choose(MapType.Amap)
        }
        Item {
            width: 1
            height: 10
        }
        Rectangle {
            objectName: "mapSheetCancel"
            width: parent.width
            height: 50
            radius: 8
            color: "white"

            PanelEdge {}

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "取消"
                color: Theme.red
                font.pixelSize: UIUtil.getRealSize(16) * TextScale.factor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (root.sheet) root.sheet.close()
            }
        }
    }
}
