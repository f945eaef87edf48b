pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// The reason sheet: the question, eight reasons two to a row, the remark field
// and the buttons. Its content scrolls when the panel is shorter than it (the
// keyboard is up), and a focused remark field scrolls into view.
StationSheet {
    id: root

    readonly property ReassignReasonPickState pick: root.arguments.handle as ReassignReasonPickState
    readonly property color primary: Theme.primary
    readonly property real cellWidth: (root.width - 30) / 2
    readonly property real buttonGap: (root.width - 30 - 2 * 150) / 3

    scrollControlled: true
    implicitHeight: root.pick ? root.pick.sheetHeight : 500

    CornerRect {
        anchors.fill: parent
        color: "white"
        radius: 8
        roundBottomLeft: false
        roundBottomRight: false
    }

    Flickable {
        id: scroller
        objectName: "reasonScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + buttons.height + 40)
        boundsBehavior: Flickable.StopAtBounds

        function ensureVisible(item: Item): void {
            const top = item.mapToItem(scroller.contentItem, 0, 0).y
            const bottom = top + item.height
            if (top < contentY)
                contentY = top
            else if (bottom > contentY + height)
                contentY = Math.min(bottom - height, contentHeight - height)
        }

        Column {
            id: content
            y: 20
            width: scroller.width

            Text {
                objectName: "reasonQuestion"
                x: 15
                width: parent.width - 30
                text: root.pick ? root.pick.question : ""
                textFormat: Text.StyledText // markup: ReassignReasonPickState escapes every value in it
                font.pixelSize: 16 * TextScale.factor
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Item {
                width: 1
                height: 15
            }

            Rectangle {
                width: parent.width
                height: 40
                color: "white"

                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.divider
                }
                Text {
                    textFormat: Text.PlainText
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    text: "请选择改派原因"
                    font.pixelSize: 16 * TextScale.factor
                    color: Theme.text
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.divider
                }
            }

            Grid {
                x: 15
                columns: 2

                Repeater {
                    model: root.pick ? root.pick.reasons : []

                    delegate: Item {
                        id: reason
                        required property abnormalType modelData
                        readonly property bool ticked: root.pick !== null && root.pick.selectedValue === modelData.value
                        objectName: "reason-" + modelData.value
                        width: root.cellWidth
                        height: 40

                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8

                            Image {
                                objectName: "reasonTick"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 15
                                height: 15
                                source: UIUtil.assetUrl(reason.ticked ? "assets/public/checked.png"
                                                                      : "assets/public/uncheck.png")
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: reason.modelData.name
                                font.pixelSize: 16 * TextScale.factor
                                color: Theme.text
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: if (root.pick) root.pick.select(reason.modelData.value)
                        }
                    }
                }
            }

            Item {
                width: 1
                height: 10
            }

            TextField {
                id: remark
                objectName: "reasonRemark"
                x: 15
                width: parent.width - 30
                height: 40
                placeholderText: "请填写具体原因"
                font.pixelSize: 15 * TextScale.factor
                leftPadding: 10
                rightPadding: 10
                background: Rectangle {
                    color: Theme.divider
                    radius: 8
                }
                onTextChanged: if (root.pick) root.pick.onInputChange(text)
                onActiveFocusChanged: if (activeFocus) Qt.callLater(() => scroller.ensureVisible(remark))
            }
        }

        Row {
            id: buttons
            x: 15 + root.buttonGap
            y: scroller.contentHeight - height - 20
            height: 44
            spacing: root.buttonGap

            Rectangle {
                objectName: "reasonCancel"
                width: 150
                height: 44
                radius: 2
                color: "white"
                border.width: 1
                border.color: root.primary

                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "取消"
                    font.pixelSize: 17 * TextScale.factor
                    color: root.primary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (root.pick) root.pick.close()
                }
            }
            Rectangle {
                objectName: "reasonConfirm"
                width: 150
                height: 44
                radius: 2
                color: root.pick && root.pick.canConfirm ? root.primary : Theme.disabled

                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "确认"
                    font.pixelSize: 17 * TextScale.factor
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (root.pick) root.pick.confirm()
                }
            }
        }
    }

    // Keeps the field in view when the keyboard shrinks the panel under it.
    onHeightChanged: if (remark.activeFocus) Qt.callLater(() => scroller.ensureVisible(remark))
}
