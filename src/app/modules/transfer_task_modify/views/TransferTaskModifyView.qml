pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// "修改转移任务": another operator (骑手) or another target vehicle (车辆) for
// a pending transfer task.
StationPage {
    id: root
    objectName: "transferTaskModifyView"

    TransferTaskModifyController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property TransferTaskModifyController controller: Container.put(own) as TransferTaskModifyController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: Theme.background }

    StationTopBar {
        id: bar
        width: parent.width
        title: "修改转移任务"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Rectangle {
        id: tabBar
        anchors.top: bar.bottom
        width: parent.width
        height: 44
        color: "white"

        Repeater {
            model: ["骑手", "车辆"]
            delegate: Item {
                id: tab
                required property string modelData
                required property int index
                readonly property bool selected: pages.currentIndex === index
                objectName: "tab" + index
                x: index * tabBar.width / 2
                width: tabBar.width / 2
                height: tabBar.height

                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: tab.modelData
                    color: tab.selected ? Theme.tabSelected : Theme.tabUnselected
                    font.pixelSize: UIUtil.getScaleWithMaxSize(14) * TextScale.factor
                }
                Rectangle {
                    visible: tab.selected
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 2
                    color: Theme.tabIndicator
                }
                TapHandler { onTapped: pages.currentIndex = tab.index }
            }
        }
    }

    SwipeView {
        id: pages
        objectName: "tabPages"
        anchors.top: tabBar.bottom
        anchors.bottom: confirmBar.top
        width: parent.width
        clip: true
        // Pages being built move the index through -1 and 0: only a real change loads.
        onCurrentIndexChanged: {
            if (currentIndex >= 0 && currentIndex !== root.controller.currentIndex)
                root.controller.onPageChanged(currentIndex)
        }

        Repeater {
            model: 2
            delegate: ListView {
                id: list
                required property int index
                readonly property bool vehicles: index === 1
                objectName: "candidateList" + index
                model: vehicles ? root.controller.vehicleList : root.controller.butlerList
                delegate: CandidateRow {
                    required property int index
                    required property transferCandidate record
                    name: record.name
                    workingState: record.workingState
                    objectName: (list.vehicles ? "vehicleRow" : "operatorRow") + index
                    width: ListView.view.width
                    chosen: {
                        const chosenId = list.vehicles ? root.controller.selectedVehicleId
                                                       : root.controller.selectedOperatorId
                        return chosenId !== undefined && record.id === chosenId
                    }
                    onChose: list.vehicles ? root.controller.selectVehicle(index)
                                           : root.controller.selectOperator(index)
                }
            }
        }
    }

    Rectangle {
        id: confirmBar
        anchors.bottom: parent.bottom
        width: parent.width
        // The button stands on the bar's white, which reaches under the home indicator.
        height: 50 + SafeArea.bottom
        color: "white"

        Rectangle {
            objectName: "confirmButton"
            width: parent.width
            height: 50
            color: Theme.primary
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "确认"
                color: "white"
                font.pixelSize: 17 * TextScale.factor
            }
            TapHandler { onTapped: root.controller.confirm() }
        }
    }
}
