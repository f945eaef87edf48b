pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// "订单指派": the riders and vehicles that can take the order, grouped by work
// state, the outside network when the server allows it, and the bottom bar.
StationPage {
    id: root
    objectName: "dispatchOrderView"

    DispatchOrderController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        env: Env
        entryId: root.entryId
    }
    readonly property DispatchOrderController controller: Container.put(own) as DispatchOrderController
    Component.onCompleted: controller.start(root.arguments)

    readonly property real halfButton: root.width / 2 - 0.5

    Rectangle { anchors.fill: parent; color: Theme.background }

    StationTopBar {
        id: bar
        width: parent.width
        title: "订单指派"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Rectangle {
        id: crowd
        objectName: "crowdSection"
        anchors.top: bar.bottom
        width: parent.width
        visible: root.controller.ableExternal
        height: root.controller.ableExternal ? crowdColumn.implicitHeight + 24 : 0
        color: "white"

        Column {
            id: crowdColumn
            x: 15
            y: 12
            spacing: 10

            Text {
                textFormat: Text.PlainText
                text: "派给众包"
                color: Theme.textCaption
                font.pixelSize: 16 * TextScale.factor
            }
            Rectangle {
                objectName: "externalChip"
                width: externalText.implicitWidth + 24
                height: externalText.implicitHeight + 8
                radius: 3
                border.width: 1
                border.color: "#FFB8BABD"

                Text {
                    id: externalText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "蜂鸟"
                    color: Theme.text
                    font.pixelSize: 16 * TextScale.factor
                }
                TapHandler { onTapped: root.controller.dispatchOthers() }
            }
        }
    }

    Rectangle {
        id: tabBar
        anchors.top: crowd.bottom
        anchors.topMargin: 8
        width: parent.width
        height: 44
        color: "white"

        Repeater {
            model: root.controller.tabCount
            delegate: Item {
                id: tab
                required property int index
                readonly property bool selected: pages.currentIndex === index
                objectName: "tab" + index
                x: index * tabBar.width / root.controller.tabCount
                width: tabBar.width / root.controller.tabCount
                height: tabBar.height

                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: tab.index === 0 ? "骑手" : "车辆"
                    color: tab.selected ? Theme.tabSelected : Theme.tabUnselected
                    font.pixelSize: UIUtil.getScaleWithMaxSize(14) * TextScale.factor
                }
                Rectangle {
                    visible: tab.selected
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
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
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        // Pages being built move the index through -1 and 0: only a real change loads.
        onCurrentIndexChanged: {
            if (currentIndex >= 0 && currentIndex !== root.controller.currentIndex)
                root.controller.onPageChanged(currentIndex)
        }

        Repeater {
            model: root.controller.tabCount
            delegate: Item {
                id: tabPage
                required property int index
                readonly property bool vehicles: index === 1

                ListView {
                    id: list
                    objectName: "candidateList" + tabPage.index
                    anchors.fill: parent
                    model: tabPage.vehicles ? root.controller.vehicles : root.controller.riders
                    topMargin: caption.height
                    bottomMargin: bottomBar.height + 40
                    clip: true
                    // Rows that scroll out are refilled with the candidates that scroll in.
                    reuseItems: true

                    // The caption and the empty picture ride on the list's
                    // content: the caption scrolls as its first row, and the
                    // picture shows only under a caption with no rows.
                    Rectangle {
                        id: caption
                        objectName: "candidateCaption" + tabPage.index
                        parent: list.contentItem
                        y: -height
                        width: list.width
                        height: 40
                        color: "white"
                        Text {
                            textFormat: Text.PlainText
                            x: 15
                            anchors.verticalCenter: parent.verticalCenter
                            text: tabPage.vehicles ? "当前可用车辆" : "当前在线骑手"
                            color: Theme.textCaption
                            font.pixelSize: 14 * TextScale.factor
                        }
                    }
                    EmptyWidget {
                        objectName: "candidateEmpty" + tabPage.index
                        parent: list.contentItem
                        width: list.width
                        topSpace: 40
                        visible: list.count === 0
                    }

                    delegate: DispatchCandidateRow {
                        required property int index
                        objectName: (tabPage.vehicles ? "vehicleRow" : "riderRow") + index
                        width: ListView.view.width
                        chosen: {
                            const chosenId = tabPage.vehicles ? root.controller.selectedVehicleId
                                                              : root.controller.selectedRiderId
                            return chosenId !== undefined && record.id === chosenId
                        }
                        onChose: tabPage.vehicles ? root.controller.selectVehicle(index)
                                                  : root.controller.selectRider(index)
                    }
                }
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        // Its white reaches under the home indicator; the buttons stand on it.
        height: 45 + SafeArea.bottom
        color: "white"

        Row {
            width: parent.width
            height: 45

            Rectangle {
                objectName: "backToCounterButton"
                visible: root.controller.showsBackToCounter
                width: root.halfButton
                height: 45
                color: "white"
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "回到台面"
                    color: Theme.primary
                    font.pixelSize: 17 * TextScale.factor
                }
                TapHandler { onTapped: root.controller.backAutoDispatch() }
            }
            Rectangle {
                visible: root.controller.showsBackToCounter
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 41
                color: Theme.black12
            }
            Rectangle {
                objectName: "dispatchButton"
                width: root.controller.showsBackToCounter ? root.halfButton : root.width
                height: 45
                color: root.controller.canDispatch ? Theme.primary : "white"
                Text {
                    textFormat: Text.PlainText
                    objectName: "dispatchButtonText"
                    anchors.centerIn: parent
                    text: root.controller.dispatchText
                    color: root.controller.canDispatch ? "white" : Theme.primary
                    font.pixelSize: UIUtil.getScaleWithMaxSize(17) * TextScale.factor
                }
                TapHandler { onTapped: root.controller.onDispatchClick() }
            }
        }
    }
}
