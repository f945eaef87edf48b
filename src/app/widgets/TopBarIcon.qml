pragma ComponentBehavior: Bound
import QtQuick
import Station

// An action of a top bar: a 24-point icon in a 44-point tap target as high as
// the bar's row. Anchor it to the row's right (or next to another action).
Item {
    id: root

    // An asset path ("assets/svg/search.svg").
    property string icon: ""

    signal tapped()

    width: 44
    height: parent ? parent.height : 56

    Image {
        anchors.centerIn: parent
        width: 24
        height: 24
        sourceSize: Qt.size(72, 72)
        source: root.icon === "" ? "" : UIUtil.assetUrl(root.icon)
    }

    TapHandler {
        onTapped: root.tapped()
    }
}
