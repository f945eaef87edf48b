pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// The editor's stops, one under the other; a row's handle drags it to another place.
Column {
    id: root

    required property VehicleTaskEditController controller
    readonly property bool dragging: draggedIndex >= 0
    property int draggedIndex: -1

    spacing: 10

    // The gap a row dropped with its centre at `centreY` lands in, counted
    // among all rows as they stand (0 before the first).
    function gapAt(from: int, centreY: real): int {
        let gap = 0
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (i !== from && item && item.y + item.height / 2 < centreY)
                ++gap
        }
        return gap >= from ? gap + 1 : gap
    }

    Repeater {
        id: repeater
        model: root.controller.rows
        delegate: Item {
            id: row
            required property travelStopRow modelData
            required property int index
            readonly property bool finished: modelData.finished
            readonly property bool last: index === repeater.count - 1
            property real offset: 0
            objectName: "taskRow" + index
            x: 15
            z: root.draggedIndex === index ? 1 : 0
            width: root.width - 30
            height: 56
            transform: Translate { y: row.offset }

            Rectangle {
                id: box
                width: parent.width - 36
                height: parent.height
                radius: 6
                border.width: 1
                border.color: Theme.hairline
                color: row.finished ? "#FFF2F2F2" : "#FFFCFCFC"

                Item {
                    objectName: "stationPick"
                    width: parent.width - 91
                    height: parent.height
                    Rectangle {
                        objectName: "stationDot"
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10; height: 10; radius: 5
                        color: row.last ? Theme.warning : row.finished ? Theme.muted : Theme.stopAhead
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "stationName"
                        x: 30
                        width: parent.width - 38
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.named ? row.modelData.name : "请选择站点"
                        color: row.modelData.named ? Theme.text : Theme.textHint
                        font.pixelSize: 16 * TextScale.factor
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    TapHandler { onTapped: root.controller.selectStation(row.index) }
                }

                Rectangle {
                    x: parent.width - 91
                    width: 1
                    height: parent.height - 20
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.hairline
                }

                Item {
                    x: parent.width - 90
                    width: 90
                    height: parent.height
                    // The hint "填写数量" needs the room left of the handle, with narrow padding.
                    TextField {
                        objectName: "countField"
                        x: 2
                        width: parent.width - 32
                        leftPadding: 2
                        rightPadding: 2
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: TextInput.AlignHCenter
                        placeholderText: "填写数量"
                        font.pixelSize: 13 * TextScale.factor
                        enabled: !row.finished
                        inputMethodHints: Qt.ImhDigitsOnly
                        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,9}/ }
                        background: null
                        text: row.modelData.count
                        onTextEdited: root.controller.onNumTextChange(text, row.index)
                    }
                    Image {
                        objectName: "dragHandle"
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22; height: 22
                        sourceSize: Qt.size(66, 66)
                        source: UIUtil.assetUrl("assets/svg/menu_icon.svg")
                        DragHandler {
                            target: null
                            xAxis.enabled: false
                            onActiveChanged: {
                                if (active) {
                                    root.draggedIndex = row.index
                                    return
                                }
                                const gap = root.gapAt(row.index, row.y + row.height / 2 + row.offset)
                                const from = row.index
                                row.offset = 0
                                root.draggedIndex = -1
                                root.controller.moveStation(from, gap)
                            }
                            onTranslationChanged: if (active) row.offset = translation.y
                        }
                    }
                }
            }

            Image {
                objectName: "deleteMark"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 24; height: 24
                sourceSize: Qt.size(72, 72)
                source: UIUtil.assetUrl(row.finished ? "assets/svg/check_mark.svg" : "assets/svg/cross_mark.svg")
                TapHandler { onTapped: root.controller.deleteStation(row.index) }
            }
        }
    }
}
