pragma ComponentBehavior: Bound
import QtQuick
import Station

// The calendar sheet: a header, the weekday row, the months from the first to
// the last selectable one (scrolled to the last at first), and a footer with
// the chosen days and "确认查询".
StationSheet {
    id: root

    readonly property DatePickerState picker: root.arguments.handle as DatePickerState
    readonly property color primary: Theme.primary
    // The primary colour at alpha 51, as it shows on the white panel (opaque, so
    // that the square corner patches of a cell do not darken where they overlap).
    readonly property color primaryLight: "#FFCEDDFC"
    readonly property real cellSize: root.width / 7
    readonly property real footerHeight: 110
    // What the blank cells before a month's first day read: all false.
    property datePickerCell blankCell

    scrollControlled: true
    implicitHeight: Window.height * 0.8

    component DayLabel: Column {
        id: label
        property string title
        property string value
        spacing: 4

        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: label.title
            font.pixelSize: 14 * TextScale.factor
            color: Theme.textCaption
        }
        Text {
            textFormat: Text.PlainText
            objectName: "value"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: label.value !== ""
            text: label.value
            font.pixelSize: 17 * TextScale.factor
            color: Theme.text
        }
    }

    CornerRect {
        anchors.fill: parent
        color: "white"
        radius: 8
        roundBottomLeft: false
        roundBottomRight: false
    }

    Item {
        id: header
        width: root.width
        height: 40

        Text {
            textFormat: Text.PlainText
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            text: "日期选择"
            font.pixelSize: 16 * TextScale.factor
            font.bold: true
            color: Theme.text
        }
        CloseIcon {
            objectName: "datePickerClose"
            anchors.right: parent.right
            height: parent.height
            glyphSize: 12
            onClicked: if (root.picker) root.picker.close()
        }
    }

    Row {
        id: weekdays
        y: header.height

        Repeater {
            model: ["日", "一", "二", "三", "四", "五", "六"]

            delegate: Item {
                id: weekday
                required property int index
                required property string modelData
                width: root.cellSize
                height: 30

                Text {
                    font.pixelSize: 14 * TextScale.factor
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: weekday.modelData
                    font.bold: true
                    color: weekday.index === 0 || weekday.index === 6 ? Theme.red : Theme.black87
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.divider
                }
            }
        }
    }

    ListModel {
        id: monthModel
    }

    ListView {
        id: monthList
        objectName: "datePickerMonths"
        y: weekdays.y + weekdays.height
        width: root.width
        height: Math.max(0, root.height - y - root.footerHeight)
        clip: true
        model: monthModel
        boundsBehavior: Flickable.StopAtBounds

        // Opens at its end, so that max's month is in view. The months settle
        // their heights over the first layouts; it follows them until the user
        // scrolls, and leaves the position alone from then on.
        property bool scrolledToEnd: false
        function keepAtEnd(): void {
            if (!scrolledToEnd && height > 0 && count > 0)
                Qt.callLater(() => { if (!monthList.scrolledToEnd) monthList.positionViewAtEnd() })
        }
        onHeightChanged: keepAtEnd()
        onCountChanged: keepAtEnd()
        onContentHeightChanged: keepAtEnd()
        onMovementStarted: scrolledToEnd = true

        delegate: Column {
            id: month
            required property int year
            required property int month
            required property string title
            required property int leadingBlanks
            required property int days

            MonthTitle {
                text: month.title
            }

            Grid {
                columns: 7
                rowSpacing: 4
                bottomPadding: 4

                Repeater {
                    model: month.leadingBlanks + month.days

                    delegate: Item {
                        id: cell
                        required property int index
                        readonly property int day: index - month.leadingBlanks + 1
                        // Compares the revision, so that the cell redraws when the choice changes
                        // (in a typed binding a bare read of it does not make the cell depend on it).
                        readonly property datePickerCell info: root.picker && day > 0 && root.picker.revision >= 0
                                                                 ? root.picker.cell(month.year, month.month, day)
                                                                 : root.blankCell
                        readonly property bool single: root.picker !== null && !root.picker.isRange
                        objectName: day > 0 ? "day-" + month.year + "-" + month.month + "-" + day : ""
                        width: root.cellSize
                        height: root.cellSize

                        CornerRect {
                            anchors.fill: parent
                            anchors.margins: cell.single ? 2 : 0
                            visible: cell.day > 0
                            radius: 8
                            roundTopLeft: cell.single || cell.info.roundLeft === true
                            roundBottomLeft: roundTopLeft
                            roundTopRight: cell.single || cell.info.roundRight === true
                            roundBottomRight: roundTopRight
                            color: cell.info.endpoint ? root.primary
                                 : cell.info.selected || cell.info.tinted ? root.primaryLight : "white"
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            visible: cell.day > 0
                            text: cell.day
                            font.pixelSize: 15 * TextScale.factor // 14.5, rounded: pixel sizes are whole
                            font.bold: true
                            // White on the primary colour, whose luminance is below one half.
                            color: cell.info.endpoint ? "white"
                                 : cell.info.selected ? root.primary
                                 : cell.info.outside ? "#80000000" : "black"
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: cell.day > 0
                            onClicked: if (root.picker) root.picker.tap(month.year, month.month, cell.day)
                        }
                    }
                }
            }
        }
    }

    // The title of the month under the list's top edge stays pinned there; the
    // next month's title pushes it out as it arrives.
    MonthTitle {
        id: pinned
        objectName: "datePickerPinnedTitle"
        readonly property int topIndex: monthList.indexAt(0, monthList.contentY)
        readonly property Item next: monthList.itemAtIndex(topIndex + 1)
        y: monthList.y + (next ? Math.min(0, next.y - monthList.contentY - height) : 0)
        visible: topIndex >= 0 && y + height > monthList.y
        text: topIndex >= 0 && topIndex < monthModel.count ? monthModel.get(topIndex).title : ""
        clip: true
    }

    Rectangle {
        id: footer
        objectName: "datePickerFooter"
        anchors.bottom: parent.bottom
        width: root.width
        height: root.footerHeight
        color: "white"
        border.width: 1
        border.color: Theme.divider

        Row {
            y: 8
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: root.width / 4

            DayLabel {
                objectName: "datePickerStart"
                title: "起始日期"
                value: root.picker ? root.picker.startText : ""
            }
            DayLabel {
                objectName: "datePickerEnd"
                title: "结束日期"
                value: root.picker ? root.picker.endText : ""
            }
        }

        Rectangle {
            objectName: "datePickerConfirm"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            width: root.width - 30
            height: 44
            radius: 5
            color: root.primary

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "确认查询"
                font.pixelSize: 17 * TextScale.factor
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (root.picker) root.picker.confirm()
            }
        }
    }

    Component.onCompleted: {
        if (root.picker) {
            for (const entry of root.picker.months) {
                monthModel.append({ year: entry.year, month: entry.month, title: entry.title,
                                    leadingBlanks: entry.leadingBlanks, days: entry.days })
            }
        }
    }
}
