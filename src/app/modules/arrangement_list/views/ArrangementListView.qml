pragma ComponentBehavior: Bound
import QtQuick
import Station

// "排班考勤": the day's shifts with their people; the calendar picks the day.
StationPage {
    id: root

    ArrangementListController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property ArrangementListController controller: Container.put(own) as ArrangementListController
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

    PullToRefreshList {
        id: list
        objectName: "arrangeList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        model: root.controller.arranges
        emptyView: Component { EmptyWidget {} }
        onRefresh: {
            root.controller.fetchData()
            refreshController.finishRefresh()
        }
        delegate: Column {
            id: shift
            required property int index
            required property arrangedShiftRow modelData
            objectName: "shift" + index
            x: 15
            width: list.width - 30
            topPadding: 8
            spacing: 1

            Rectangle {
                width: parent.width
                height: 44
                color: "white"
                Row {
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 15
                        height: 15
                        sourceSize: Qt.size(45, 45)
                        source: UIUtil.assetUrl("assets/svg/arrange_title_icon.svg")
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: "班次"
                        color: Theme.text
                        font.pixelSize: 16 * TextScale.factor
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "shiftHeader"
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controller.dateLabel + " " + shift.modelData.timeText
                    color: Theme.text
                    font.pixelSize: 15 * TextScale.factor
                }
            }

            Repeater {
                model: shift.modelData.people
                delegate: Rectangle {
                    id: person
                    required property int index
                    required property arrangedPersonRow modelData
                    objectName: "person" + index
                    width: shift.width
                    height: 50
                    color: "white"

                    Row {
                        x: 15
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            objectName: "personName"
                            anchors.verticalCenter: parent.verticalCenter
                            text: person.modelData.name
                            color: Theme.text
                            font.pixelSize: 17 * TextScale.factor
                        }
                        WorkTypeTag {
                            anchors.verticalCenter: parent.verticalCenter
                            isPartTime: person.modelData.partTime
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text {
                            textFormat: Text.PlainText
                            objectName: "onlineText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: person.modelData.onlineText
                            color: Theme.text
                            font.pixelSize: 15 * TextScale.factor
                        }
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            sourceSize: Qt.size(42, 42)
                            source: UIUtil.assetUrl("assets/svg/arrow_forward_ios_rounded.svg")
                        }
                    }
                    TapHandler { onTapped: root.controller.openAttendance(shift.index, person.index) }
                }
            }
        }
    }
}
