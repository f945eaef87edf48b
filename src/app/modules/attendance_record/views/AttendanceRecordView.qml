pragma ComponentBehavior: Bound
import QtQuick
import Station

// One person's attendance of a day: online time of the month and the day,
// the day's shifts and the timeline of going online and offline.
StationPage {
    id: root

    AttendanceRecordController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property AttendanceRecordController controller: Container.put(own) as AttendanceRecordController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "排班考勤"
        titleColor: Theme.text
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()

        TopBarIcon {
            objectName: "calendarButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            icon: "assets/svg/calendar_icon.svg"
            onTapped: root.controller.onSelectedDay()
        }
    }

    ListView {
        id: steps
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        clip: true
        // The day's figures ride on the list's content above the first step
        // and scroll with the steps.
        topMargin: body.height
        // Steps that scroll out are refilled with the ones that scroll in.
        reuseItems: true
        model: root.controller.timeline

        Column {
            id: body
            parent: steps.contentItem
            y: -height
            width: steps.width

            InfoRow {
                objectName: "monthRow"
                label: "本月在线时长"
                value: root.controller.monthText
            }
            Item { width: 1; height: 8 }
            InfoRow {
                objectName: "shiftRow"
                label: root.controller.dateLabel + "班次"
                value: root.controller.arrangesText
            }
            Item { width: 1; height: 1 }
            InfoRow {
                objectName: "dayRow"
                label: root.controller.dateLabel + "在线时长"
                value: root.controller.dayText
                valueSize: 15
            }
        }

        // The steps stand on white.
        delegate: Rectangle {
            id: step
            required property int index
            required property attendanceStep modelData
            objectName: "step" + index
            width: ListView.view.width
            height: line.implicitHeight
            color: "white"

            TimelineRow {
                id: line
                width: parent.width
                title: step.modelData.title
                timeText: step.modelData.timeText
                message: ""
                markerColor: step.modelData.online ? Theme.primary : Theme.red
                isFirst: step.index === 0
                isLast: step.index === root.controller.timeline.length - 1
            }
        }
    }

    component InfoRow: Rectangle {
        id: info
        property string label
        property string value
        property int valueSize: 16
        width: root.width
        height: 50
        color: "white"
        Text {
            textFormat: Text.PlainText
            objectName: "label"
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            text: info.label
            color: Theme.text
            font.pixelSize: 16 * TextScale.factor
        }
        Text {
            textFormat: Text.PlainText
            objectName: "value"
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            text: info.value
            color: Theme.text
            font.pixelSize: info.valueSize * TextScale.factor
        }
    }
}
