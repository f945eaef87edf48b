pragma ComponentBehavior: Bound
import QtQuick
import Station

// The rider's panel in the map page's sheet: who, role, type and the two limits.
ListView {
    id: root

    required property RiderPanelController controller
    readonly property workerCard rider: controller.rider

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: 1
    delegate: Column {
        width: ListView.view.width

        Item {
            width: parent.width
            height: 72
            Row {
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Image {
                    width: 44
                    height: 44
                    sourceSize: Qt.size(132, 132)
                    source: UIUtil.assetUrl("assets/images/mine_avatar.png")
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "riderName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.rider.name
                    color: Theme.primary
                    font.pixelSize: 17 * TextScale.factor
                    font.bold: true
                }
                WorkTagWithCount {
                    anchors.verticalCenter: parent.verticalCenter
                    workingState: root.rider.workingState
                    workingStateTime: root.rider.workingStateTime
                }
            }
            Image {
                objectName: "phoneButton"
                anchors.right: parent.right
                anchors.rightMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                sourceSize: Qt.size(78, 78)
                source: UIUtil.assetUrl("assets/svg/phone_round.svg")
                TapHandler { onTapped: root.controller.callRider() }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                x: 15
                width: parent.width - 30
                height: 0.5
                color: Theme.hairline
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
                value: root.rider.maxTransferCount
                onMinus: root.controller.reduceTransferCount()
                onPlus: root.controller.addMaxTransferCount()
            }
        }
    }
}
