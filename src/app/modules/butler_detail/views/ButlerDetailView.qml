// Not a bound-component file: the sheet's grab area is built by SnappingSheet's own Loader.
import QtQuick
import Station

// One butler: the map with the route to the next pick-up, and the sheet with
// the call, role, type, order limit and communities.
StationPage {
    id: root
    objectName: "butlerDetailView"

    ButlerDetailController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        urlUtil: UrlUtil
        entryId: root.entryId
    }
    readonly property ButlerDetailController controller: Container.put(own) as ButlerDetailController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: "white" }

    StationTopBar {
        id: bar
        objectName: "topBar"
        width: parent.width
        title: "管家详情"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        clip: true

        MapView {
            id: map
            objectName: "map"
            tiles: MapTiles
            anchors.fill: parent
            minZoom: root.controller.map.minZoom
            maxZoom: root.controller.map.maxZoom
            myLocationEnabled: false
            rotateGesturesEnabled: false
            tiltGesturesEnabled: false
            markers: root.controller.map.markers
            polylines: root.controller.map.polylines
            // The scale bar and the credit ride above the sheet.
            ornamentBottomInset: height - sheet.sheetTop
            onReady: controller => root.controller.onMapCreated(controller)
            onMarkerTapped: markerId => root.controller.onMarkerTapped(markerId)
        }

        MapMask {
            objectName: "mapMask"
            anchors.fill: parent
            lifted: !root.controller.showMask
        }

        SnappingSheet {
            id: sheet
            objectName: "butlerSheet"
            anchors.fill: parent
            // The stops are parts of the page below the top bar, above the home indicator.
            list: panel
            positions: [0.45, 0.6]
            curves: [{ type: Easing.OutExpo, duration: 1000 }, { type: Easing.OutElastic, duration: 1750 }]
            initialIndex: 0
            grabbingHeight: 59
            grabbing: Component {
                Item {
                    Rectangle {
                        x: 15
                        width: legend.implicitWidth + 16
                        height: 40
                        radius: 6
                        color: "white"
                        Grid {
                            id: legend
                            anchors.centerIn: parent
                            columns: 2
                            rowSpacing: 2
                            columnSpacing: 10
                            Repeater {
                                model: [["站点", "red"], ["改派", "orange"], ["自动", "blue"], ["转单", "green"]]
                                delegate: Row {
                                    id: key
                                    required property var modelData
                                    required property int index
                                    spacing: 3
                                    Image {
                                        objectName: "legendIcon" + key.index
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 12; height: 15
                                        fillMode: Image.PreserveAspectFit
                                        source: UIUtil.assetUrl("assets/public/" + key.modelData[1] + "_marker_bg.png")
                                    }
                                    Text { textFormat: Text.PlainText; text: key.modelData[0]; font.pixelSize: 12 * TextScale.factor; color: Theme.text }
                                }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "refreshButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        width: 40; height: 40; radius: 6
                        color: "white"
                        Image {
                            objectName: "refreshIcon"
                            anchors.centerIn: parent
                            width: 24; height: 24
                            sourceSize: Qt.size(72, 72)
                            source: UIUtil.assetUrl("assets/svg/refresh_map.svg")
                        }
                        TapHandler { onTapped: root.controller.fetchDetail() }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 12
                        radius: 12
                        color: "white"
                    }
                }
            }

            ButlerDetailPanel {
                id: panel
                objectName: "butlerPanel"
                anchors.fill: parent
                controller: root.controller
            }
        }
    }
}
