pragma ComponentBehavior: Bound
import QtQuick
import Station

// The action sheet: the rows in a grey box that shows through as dividers,
// and a separate red "取消" row below them, each with a thin edge, over a
// dimmed page (they are white, and so are many pages).
StationSheet {
    id: root

    readonly property CommonSheetState sheet: root.arguments.handle as CommonSheetState
    readonly property var texts: sheet ? sheet.texts : []
    readonly property real inset: 15

    scrollControlled: true
    dimsBeneath: true
    implicitHeight: content.implicitHeight + 10

    // Rises 100 points on top of the sheet's own entry.
    property real rise: 100
    NumberAnimation {
        target: root
        property: "rise"
        running: true
        from: 100
        to: 0
        duration: 300
        easing.type: Easing.OutCubic
    }

    Column {
        id: content
        x: root.inset
        y: root.rise
        width: root.width - 2 * root.inset
        spacing: 10

        Rectangle {
            objectName: "commonSheetGroup"
            width: parent.width
            height: rows.implicitHeight
            radius: 8
            color: Theme.backgroundLight

            PanelEdge {}

            Column {
                id: rows
                width: parent.width
                spacing: 1

                Repeater {
                    model: root.texts

                    delegate: CornerRect {
                        id: row
                        required property int index
                        required property string modelData
                        objectName: "commonSheetRow-" + index
                        width: rows.width
                        height: 50
                        color: "white"
                        radius: 8
                        roundTopLeft: index === 0
                        roundTopRight: index === 0
                        roundBottomLeft: index === root.texts.length - 1
                        roundBottomRight: index === root.texts.length - 1

                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: row.modelData
                            color: Theme.text
                            font.pixelSize: UIUtil.getRealSize(16) * TextScale.factor
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: if (root.sheet) root.sheet.choose(row.index)
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "commonSheetCancel"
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
