pragma ComponentBehavior: Bound
import QtQuick
import Station

// "改派骑手": the station's online riders in the server's order and the
// button that gives them the order.
StationPage {
    id: root
    objectName: "dispatcherSelectView"

    DispatcherSelectController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property DispatcherSelectController controller: Container.put(own) as DispatcherSelectController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: Theme.background }

    StationTopBar {
        id: bar
        width: parent.width
        title: "改派骑手"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    ListView {
        objectName: "candidateList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        bottomMargin: confirmButton.height + 15
        clip: true
        // Rows that scroll out are refilled with the riders that scroll in.
        reuseItems: true
        model: root.controller.riders
        delegate: CandidateRow {
            required property int index
            required property workerCard record
            objectName: "riderRow" + index
            width: ListView.view.width
            name: record.name
            workingState: record.workingState
            workingStateTime: record.workingStateTime
            chosen: root.controller.selectedRiderId !== undefined && record.id === root.controller.selectedRiderId
            onChose: root.controller.selectRider(index)
        }
    }

    ConfirmBarButton {
        id: confirmButton
        objectName: "confirmButton"
        text: "确认更改"
        filled: root.controller.selectedRiderId !== undefined
        onTapped: root.controller.rebindButler()
    }
}
