pragma ComponentBehavior: Bound
import QtQuick
import Station

// The rider's detail without a map: the waiting banner, who, type, role,
// state and the two limits. It sends nothing when it opens.
StationPage {
    id: root

    RiderDetailController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        urlUtil: UrlUtil
        entryId: root.entryId
    }
    readonly property RiderDetailController controller: Container.put(own) as RiderDetailController
    readonly property workerCard rider: controller.rider
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: topBar
        width: parent.width
        title: "骑手详情"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Flickable {
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        contentHeight: rows.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: rows
            width: parent.width

            WaitingBanner {
                objectName: "waitingBanner"
                width: parent.width
                controller: root.controller
                color: "transparent"
                prefix: "等待出发   "
            }
            Rectangle {
                width: parent.width
                height: content.height
                color: "white"
                Column {
                    id: content
                    width: parent.width
                    PanelRow {
                        label: "姓名"
                        Text {
                            textFormat: Text.PlainText
                            objectName: "riderName"
                            text: root.rider.name
                            color: Theme.text
                            font.pixelSize: 15 * TextScale.factor
                        }
                        trailing: Image {
                            objectName: "phoneButton"
                            width: 26
                            height: 26
                            sourceSize: Qt.size(78, 78)
                            source: UIUtil.assetUrl("assets/svg/phone_round.svg")
                            TapHandler { onTapped: root.controller.callRider() }
                        }
                    }
                    PanelRow {
                        label: "类型"
                        Text {
                            textFormat: Text.PlainText
                            objectName: "workType"
                            text: root.rider.partTime ? "兼职" : "全职"
                            color: Theme.text
                            font.pixelSize: 15 * TextScale.factor
                        }
                        trailing: SwitchButton {
                            objectName: "typeSwitch"
                            onTapped: root.controller.switchUserType()
                        }
                    }
                    PanelRow {
                        label: "角色"
                        Text { textFormat: Text.PlainText; text: "骑手"; color: Theme.text; font.pixelSize: 15 * TextScale.factor }
                        trailing: WidgetReporter {
                            onReport: (position, boxSize) => root.controller.showRoleDrop(position, boxSize)
                            SwitchButton { objectName: "roleSwitch"; tappable: false }
                        }
                    }
                    PanelRow {
                        label: "状态"
                        Text {
                            textFormat: Text.PlainText
                            objectName: "workState"
                            text: UIUtil.workStateLabel(root.rider.workingState)
                            color: Theme.text
                            font.pixelSize: 15 * TextScale.factor
                        }
                        // A start of 0 is no time at all, not 1970.
                        CounterView {
                            objectName: "workStateCounter"
                            visible: UIUtil.showsElapsedTime(root.rider.workingStateTime)
                            startTime: root.rider.workingStateTime
                            color: Theme.primary
                        }
                    }
                    PanelRow {
                        label: "带单量"
                        Text {
                            textFormat: Text.PlainText
                            objectName: "takeLimit"
                            text: root.rider.maxOrderCount + "单"
                            color: Theme.text
                            font.pixelSize: 15 * TextScale.factor
                        }
                        trailing: LimitStepper {
                            objectName: "takeStepper"
                            showsInactivePlus: false
                            value: root.rider.maxOrderCount
                            onMinus: root.controller.reduceMaxTakeCount()
                            onPlus: root.controller.addMaxTakeCount()
                        }
                    }
                    PanelRow {
                        label: "转单量"
                        Text {
                            textFormat: Text.PlainText
                            objectName: "transferLimit"
                            text: root.rider.maxTransferCount + "单"
                            color: Theme.text
                            font.pixelSize: 15 * TextScale.factor
                        }
                        Text { textFormat: Text.PlainText; text: "剩余"; color: Theme.textLabel; font.pixelSize: 15 * TextScale.factor }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "transferRemain"
                            text: root.rider.transfersLeft + "单"
                            color: Theme.text
                            font.pixelSize: 15 * TextScale.factor
                        }
                        trailing: LimitStepper {
                            objectName: "transferStepper"
                            showsInactivePlus: false
                            value: root.rider.maxTransferCount
                            onMinus: root.controller.reduceTransferCount()
                            onPlus: root.controller.addMaxTransferCount()
                        }
                    }
                }
            }
        }
    }
}
