pragma ComponentBehavior: Bound
import QtQuick
import Station

// "选择管家": the butlers that can take the order, one ticked, and "确认更改".
StationPage {
    id: root

    SelectButlerController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property SelectButlerController controller: Container.put(own) as SelectButlerController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: "选择管家"
        titleColor: Theme.text
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    ListView {
        objectName: "butlerList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        clip: true
        model: root.controller.butlers
        bottomMargin: 80
        delegate: Item {
            id: row
            required property int index
            required property workerCard record
            readonly property bool chosen: record.id !== undefined && record.id === root.controller.selectedId
            objectName: "butlerRow" + index
            width: ListView.view.width
            height: 63

            Rectangle {
                x: 15
                y: 8
                width: parent.width - 30
                height: 55
                color: "white"

                Row {
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 15
                    Image {
                        objectName: "check"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 15
                        height: 15
                        sourceSize: Qt.size(45, 45)
                        source: UIUtil.assetUrl(row.chosen ? "assets/public/checked.png"
                                                           : "assets/public/uncheck.png")
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            objectName: "butlerName"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.record.name
                            color: Theme.text
                            font.pixelSize: 17 * TextScale.factor
                        }
                        WorkTagWithCount {
                            anchors.verticalCenter: parent.verticalCenter
                            workingState: row.record.workingState
                            workingStateTime: row.record.workingStateTime
                        }
                    }
                }
                TapHandler { onTapped: root.controller.selectButler(row.index) }
            }
        }
    }

    Rectangle {
        objectName: "confirmButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15 + SafeArea.bottom
        x: 15
        width: parent.width - 30
        height: 50
        radius: 4
        color: root.controller.canConfirm ? Theme.primary : "#FFBBBBBB"

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "确认更改"
            color: "white"
            font.pixelSize: 16 * TextScale.factor
        }
        TapHandler { onTapped: root.controller.rebindButler() }
    }
}
