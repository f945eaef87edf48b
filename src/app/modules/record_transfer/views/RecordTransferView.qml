pragma ComponentBehavior: Bound
import QtQuick
import Station

// "转移车辆": the vehicle that took over every order of the current one.
StationPage {
    id: root
    objectName: "recordTransferView"

    RecordTransferController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property RecordTransferController controller: Container.put(own) as RecordTransferController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: Theme.background }

    StationTopBar {
        id: bar
        width: parent.width
        title: "转移车辆"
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
        model: root.controller.vehicles
        delegate: CandidateRow {
            required property int index
            required property workerCard record
            objectName: "vehicleRow" + index
            width: ListView.view.width
            name: record.name
            workingState: record.workingState
            workingStateTime: record.workingStateTime
            chosen: root.controller.selectedVehicleId !== undefined
                    && record.id === root.controller.selectedVehicleId
            onChose: root.controller.selectVehicle(index)
        }
    }

    ConfirmBarButton {
        id: confirmButton
        objectName: "confirmButton"
        text: "确认更改"
        filled: root.controller.selectedVehicleId !== undefined
        onTapped: root.controller.confirmTransfer()
    }
}
