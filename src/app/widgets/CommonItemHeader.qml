pragma ComponentBehavior: Bound
import QtQuick
import Station

// The head of an order card: the title and its chips at the left; at the right
// the finish time or lateness of a finished order, else a countdown to the
// planned finish. `task` is a TaskModel as QML reads it.
Item {
    id: root

    property var task: ({})

    readonly property real textScale: MaxScaleTextWidget.textScaleFactor
    readonly property bool finished: OrderCard.isFinished(task.orderFinishTime)
    readonly property var displayTime: finished ? OrderCard.getDisplayTime(task.planFinishTime, task.orderFinishTime)
                                                : ({})
    readonly property bool counting: OrderCard.showsCountdown(task.planFinishTime, task.orderFinishTime)

    implicitHeight: Math.max(title.implicitHeight, 22)

    Row {
        id: left
        x: 15
        height: root.height

        Text {
            id: title
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - 30 - chips.width - right.width)
            topPadding: 10
            bottomPadding: 10
            text: root.task.title ?? ""
            elide: Text.ElideRight
            color: "#DD000000"
            font.pixelSize: 16 * root.textScale
            font.weight: Font.Bold
        }

        Row {
            id: chips
            anchors.verticalCenter: parent.verticalCenter

            Item { width: vehicleChip.visible ? 4.5 : 0; height: 1 }
            Pill {
                id: vehicleChip
                objectName: "vehicleChip"
                visible: root.task.isInner === true && Env.isVehicleEnabled
                text: "可车送"
                textColor: "#FF0855F2"
                fill: "#FFE2ECFE"
                struck: root.task.notAutoDispatchTo === 1
            }
            Item { width: scannedChip.visible ? 5 + 4.5 : 0; height: 1 }
            Pill {
                id: scannedChip
                objectName: "scannedChip"
                visible: root.task.isPackaged === true && root.task.taskStatus === 0
                text: "已扫码"
                textColor: "#FF01B556"
                fill: "#FFDAF8EE"
            }
            Item { width: 5 + (preDispatchChip.visible ? 4.5 : 0); height: 1 }
            Pill {
                id: preDispatchChip
                objectName: "preDispatchChip"
                visible: root.task.preDispatchType === 1
                text: "预派"
                textColor: "#FFF24023"
                fill: "#FFFEF1EA"
            }
            Item { width: 10; height: 1 }
        }
    }

    Row {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter

        Text {
            objectName: "finishTime"
            visible: root.finished
            text: root.displayTime.text ?? ""
            color: root.displayTime.late ? "#FFF44336" : "#DD000000"
            font.pixelSize: 14 * root.textScale
        }

        // Only an unfinished order with a planned finish builds a countdown; it
        // follows the clock's once-a-second value.
        Repeater {
            model: root.counting ? 1 : 0
            delegate: CountDownView {}
        }
    }

    component Pill: Rectangle {
        id: pill

        property alias text: label.text
        property color textColor
        property color fill
        property bool struck: false

        width: label.implicitWidth + 9
        height: 22
        radius: 10
        color: pill.fill

        Text {
            id: label
            anchors.centerIn: parent
            color: pill.textColor
            font.pixelSize: 14 * root.textScale
            font.strikeout: pill.struck
        }
    }

    component CountDownView: Text {
        objectName: "countdown"

        CommonCountdownState {
            id: state
            endTime: root.task.planFinishTime
            prefix: "剩余"
            overtimePrefix: "超时"
            nowMs: TimeCenterService.currentSecondMs
        }

        text: state.text
        color: state.currentColor
        font.pixelSize: 14 * root.textScale
    }
}
