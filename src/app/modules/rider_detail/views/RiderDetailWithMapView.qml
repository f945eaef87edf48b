import QtQuick
import Station

// The rider on the map with the mission plan, and the rider's panel in a
// sheet over it.
StationPage {
    id: root

    RiderDetailWithMapController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        urlUtil: UrlUtil
        entryId: root.entryId
    }
    readonly property RiderDetailWithMapController controller: Container.put(own) as RiderDetailWithMapController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: topBar
        z: 2
        width: parent.width
        title: "骑手详情"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()

        Text {
            textFormat: Text.PlainText
            objectName: "offlineRider"
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            text: "强制下线"
            color: Theme.primary
            font.pixelSize: 15 * TextScale.factor
            TapHandler { onTapped: root.controller.offlineRider() }
        }
    }

    Item {
        id: stack
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        MapView {
            id: map
            objectName: "riderMap"
            tiles: MapTiles
            anchors.fill: parent
            minZoom: root.controller.map.minZoom
            maxZoom: root.controller.map.maxZoom
            rotateGesturesEnabled: false
            tiltGesturesEnabled: false
            myLocationEnabled: false
            myLocationIcon: UIUtil.assetUrl("assets/public/location_icon.png")
            markers: root.controller.map.markers
            polylines: root.controller.map.polylines
            // The scale bar and the credit ride above the sheet, and stay under the waiting banner.
            ornamentBottomInset: height - sheet.sheetTop
            ornamentTopInset: banner.height
            onReady: (mapController) => root.controller.onMapCreated(mapController)
        }

        WaitingBanner {
            id: banner
            objectName: "waitingBanner"
            width: parent.width
            controller: root.controller
            color: "#BBFFFFFF"
        }

        MapMask {
            objectName: "mapMask"
            anchors.fill: parent
            lifted: !root.controller.showMask
        }

        SnappingSheet {
            id: sheet
            objectName: "riderSheet"
            anchors.fill: parent
            // The stops are parts of the page below the top bar, above the home indicator.
            list: panel
            positions: [0.45, 0.6]
            curves: [{ type: Easing.OutExpo, duration: 1000 }, { type: Easing.OutElastic, duration: 1750 }]
            initialIndex: 0
            initialCurve: ({ type: Easing.OutSine, duration: 250 })
            grabbingHeight: 76
            grabbing: Component {
                Item {
                    Column {
                        x: 15
                        y: 4
                        spacing: 2
                        Repeater {
                            model: [
                                { icon: "assets/public/blue_marker_bg.png", label: "自动" },
                                { icon: "assets/public/orange_marker_bg.png", label: "手动" },
                                { icon: "assets/public/green_marker_bg.png", label: "转单" }
                            ]
                            delegate: Row {
                                required property var modelData
                                spacing: 4
                                Image {
                                    width: 12
                                    height: 15
                                    fillMode: Image.PreserveAspectFit
                                    source: UIUtil.assetUrl(parent.modelData.icon)
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: parent.modelData.label
                                    color: Theme.text
                                    font.pixelSize: 11 * TextScale.factor
                                }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "refreshMap"
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        y: 8
                        width: 40
                        height: 40
                        radius: 8
                        color: "white"
                        Image {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            sourceSize: Qt.size(72, 72)
                            source: UIUtil.assetUrl("assets/svg/refresh_map.svg")
                        }
                        TapHandler { onTapped: root.controller.fetchDetail() }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 16
                        radius: 12
                        color: "white"
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 8
                            color: "white"
                        }
                    }
                }
            }

            Rectangle {
                anchors.fill: parent
                color: "white"
                RiderPanelView {
                    id: panel
                    objectName: "riderPanel"
                    anchors.fill: parent
                    controller: root.controller
                }
            }
        }
    }
}
