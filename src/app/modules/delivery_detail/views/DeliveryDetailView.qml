pragma ComponentBehavior: Bound
import QtQuick
import Station

// "配送详情": an order's log as a vertical timeline, in the server's order.
StationPage {
    id: root
    objectName: "deliveryDetailView"

    DeliveryDetailController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property DeliveryDetailController controller: Container.put(own) as DeliveryDetailController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "配送详情"
        titleColor: Theme.text
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    ListView {
        id: list
        objectName: "logList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        clip: true
        // Steps that scroll out are refilled with the ones that scroll in.
        reuseItems: true
        model: root.controller.logs
        delegate: TimelineRow {
            required property int index
            required property deliveryLogRow modelData
            objectName: "logRow" + index
            width: ListView.view.width
            isFirst: index === 0
            isLast: index === list.count - 1
            title: modelData.typeName
            timeText: modelData.timeText
            message: modelData.message
        }
    }
}
