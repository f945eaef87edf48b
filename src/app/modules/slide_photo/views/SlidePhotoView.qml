pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// A full-screen, swipeable gallery of photos with zoom, close and save.
StationPage {
    id: root

    SlidePhotoController { id: own; navigator: Navigator; container: Container; commonUtil: CommonUtil; entryId: root.entryId }
    readonly property SlidePhotoController controller: Container.put(own) as SlidePhotoController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    ListView {
        id: gallery
        objectName: "gallery"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: root.controller.images
        currentIndex: root.controller.initialIndex
        // Opens at the chosen photo at once, not sliding past the ones before it.
        highlightMoveDuration: 0
        onCurrentIndexChanged: root.controller.index = currentIndex

        delegate: Flickable {
            id: page
            required property string modelData
            width: gallery.width
            height: gallery.height
            contentWidth: Math.max(width, photo.width * photo.scale)
            contentHeight: Math.max(height, photo.height * photo.scale)
            clip: true

            Image {
                id: photo
                objectName: "photo"
                anchors.centerIn: parent
                width: page.width
                height: page.height
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: page.modelData
            }
            PinchHandler {
                target: photo
                minimumScale: 1
                maximumScale: 4
            }
            CircularProgress {
                objectName: "photoProgress"
                visible: photo.status === Image.Loading
                anchors.centerIn: parent
                width: 20
                height: 20
                value: photo.progress
            }
        }
    }

    Image {
        objectName: "closeButton"
        x: 20
        // 20 under the status bar, and no higher than 40 from the top.
        y: Math.max(40, SafeArea.top + 20)
        width: 24
        height: 24
        sourceSize: Qt.size(72, 72)
        source: UIUtil.assetUrl("assets/svg/close_white.svg")
        TapHandler { onTapped: root.goBack() }
    }

    Rectangle {
        objectName: "saveButton"
        visible: root.controller.images.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30 + SafeArea.bottom
        width: 60
        height: 60
        radius: 30
        color: Theme.white40
        Image {
            anchors.centerIn: parent
            width: 28
            height: 28
            sourceSize: Qt.size(84, 84)
            source: UIUtil.assetUrl("assets/svg/download_arrow.svg")
        }
        TapHandler { onTapped: root.controller.save() }
    }
}
