pragma ComponentBehavior: Bound
import QtQuick
import Station

// Photos in three columns, each a square loaded through the app's image
// cache: grey while it loads, an error icon when it cannot be.
Rectangle {
    id: root

    property var images: []
    // The page's width, which sets the photos' size.
    property real screenWidth: width

    signal photoTapped(string image)

    readonly property real side: (screenWidth - 50) * 0.33

    implicitHeight: grid.height + 10
    color: "white"

    Grid {
        id: grid
        x: 15
        columns: 3
        spacing: 5
        Repeater {
            model: root.images
            delegate: Rectangle {
                id: cell
                required property string modelData
                required property int index
                objectName: "photo" + index
                width: root.side
                height: root.side
                color: Theme.divider
                Image {
                    id: photo
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    source: cell.modelData
                    sourceSize: Qt.size(width * 2, height * 2)
                }
                Image {
                    visible: photo.status === Image.Error
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    source: UIUtil.assetUrl("assets/images/warning_icon.png")
                }
                TapHandler { onTapped: root.photoTapped(cell.modelData) }
            }
        }
    }
}
