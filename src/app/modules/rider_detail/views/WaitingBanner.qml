pragma ComponentBehavior: Bound
import QtQuick
import Station

// While the rider's dispatch wait runs: its countdown and "结束派单".
Rectangle {
    id: root

    required property RiderPanelController controller
    // Before the countdown, in dark grey.
    property string prefix: "剩余派单时间   "
    readonly property real nowMs: TimeCenterService.currentSecondMs
    // Depends on the rider too, so that a change of the wait shows at once.
    readonly property bool waiting: controller.rider && controller.showsBanner(nowMs)

    visible: waiting
    height: waiting ? 48 : 0

    Row {
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        Text {
            textFormat: Text.PlainText
            text: root.prefix
            color: Theme.text
            font.pixelSize: 15 * TextScale.factor
        }
        Text {
            textFormat: Text.PlainText
            objectName: "waitingCountdown"
            text: root.controller.rider && root.nowMs > 0 ? root.controller.bannerText(root.nowMs) : ""
            color: Theme.red
            font.pixelSize: 15 * TextScale.factor
        }
    }
    SwitchButton {
        objectName: "finishDispatch"
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        text: "结束派单"
        onTapped: root.controller.finishDispatch()
    }
}
