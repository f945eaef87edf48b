pragma ComponentBehavior: Bound
import QtQuick
import Station

// "选择站点": every station the vehicle may go to; a tap returns it.
StationPage {
    id: root
    objectName: "travelStationSelectView"

    TravelStationSelectController {
        id: own
        navigator: Navigator; container: Container
        entryId: root.entryId
    }
    readonly property TravelStationSelectController controller: Container.put(own) as TravelStationSelectController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: Theme.background }

    StationTopBar {
        id: appBar
        width: parent.width
        title: "选择站点"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()
    }

    ListView {
        objectName: "stationList"
        anchors.top: appBar.bottom
        anchors.topMargin: 15
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15 + SafeArea.bottom
        width: parent.width
        clip: true
        spacing: 1
        model: root.controller.allStations
        delegate: Rectangle {
            id: line
            required property travelStopRow modelData
            required property int index
            objectName: "station" + index
            width: ListView.view.width
            height: 50
            color: "white"
            Text {
                textFormat: Text.PlainText
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 30
                elide: Text.ElideRight
                text: line.modelData.name
                font.pixelSize: 16 * TextScale.factor
                color: Theme.text
            }
            TapHandler { onTapped: root.controller.choose(line.index) }
        }
    }
}
