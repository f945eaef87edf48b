pragma ComponentBehavior: Bound
import QtQuick
import Station

// The layer in which the loading animation and toasts are shown above every
// page. Neither takes touches: the page beneath stays usable while they show.
Item {
    id: root

    default property alias content: contentLayer.data
    // How far a toast asked for the top or the bottom stays from the safe area's edge.
    readonly property real edgeMargin: 60

    Item {
        id: contentLayer
        anchors.fill: parent
    }

    // The loading overlay: the app's animation, as high as the overlay asks
    // and as wide as its own proportions make it, centred on a transparent box
    // with no dimming, mask or shadow of its own.
    Rectangle {
        id: loadingBox
        objectName: "loadingOverlay"
        anchors.centerIn: parent
        visible: CommonUtil.loadingVisible
        color: "transparent"
        radius: CommonUtil.loadingRadius
        height: CommonUtil.loadingAnimationHeight
        readonly property Item animation: animationLoader.item as Item
        width: animation && animation.height > 0 ? height * animation.width / animation.height : height

        // Built while shown only, so a hidden overlay renders no frames. The
        // player takes the size of the animation's own canvas; scaling fits
        // that canvas to the box.
        Loader {
            id: animationLoader
            active: loadingBox.visible
            source: "LoadingAnimation.qml"
        }
        Binding {
            target: loadingBox.animation
            when: loadingBox.animation !== null
            property: "scale"
            value: loadingBox.animation && loadingBox.animation.height > 0
                   ? loadingBox.height / loadingBox.animation.height : 1
        }
    }

    Rectangle {
        id: toast
        objectName: "toast"
        visible: CommonUtil.toastVisible
        color: "#BB000000"
        radius: 6
        width: Math.min(toastText.implicitWidth, root.width * 0.8 - 32) + 32
        height: toastText.implicitHeight + 20
        anchors.horizontalCenter: parent.horizontalCenter
        // In the middle of what the safe area leaves, or near its top or bottom edge when the
        // caller asks. It takes no touch: whatever lies beneath stays usable.
        y: CommonUtil.toastGravity === CommonUtil.Top ? SafeArea.top + root.edgeMargin
           : CommonUtil.toastGravity === CommonUtil.Bottom ? root.height - SafeArea.bottom - root.edgeMargin - height
           : SafeArea.top + (root.height - SafeArea.top - SafeArea.bottom - height) / 2

        Text {
            id: toastText
            textFormat: Text.PlainText
            objectName: "toastText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width * 0.8 - 32)
            text: CommonUtil.toastText
            color: "white"
            font.pixelSize: 14 * TextScale.factor
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
