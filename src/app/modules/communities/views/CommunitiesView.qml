pragma ComponentBehavior: Bound
import QtQuick
import Station

// A butler's communities under the station's count; pull down to load again.
StationPage {
    id: root

    CommunitiesController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        entryId: root.entryId
    }
    readonly property CommunitiesController controller: Container.put(own) as CommunitiesController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: bar
        width: parent.width
        title: root.controller.butlerName
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    PullToRefreshList {
        id: list
        objectName: "communityList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        // The summary rides as the first row: Qt 6.4 cannot build a header
        // component of a bound file.
        model: ["", ...root.controller.butlerCommunities]
        onRefresh: {
            root.controller.loadCommunities()
            refreshController.finishRefresh()
        }
        delegate: Item {
            id: row
            required property int index
            required property string modelData
            objectName: index === 0 ? "communityHeader" : "communityRow" + (index - 1)
            width: list.width
            height: index === 0 ? 44 : 50

            Text {
                textFormat: Text.PlainText
                objectName: "communitySummary"
                visible: row.index === 0
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                text: root.controller.summary
                color: Theme.textCaption
                font.pixelSize: 14 * TextScale.factor
            }
            Rectangle {
                visible: row.index > 0
                anchors.fill: parent
                color: "white"

                Text {
                    textFormat: Text.PlainText
                    objectName: "communityName"
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData
                    color: Theme.primary
                    font.pixelSize: 16 * TextScale.factor
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width - 30
                    height: 1
                    color: Theme.divider
                }
            }
        }
    }
}
