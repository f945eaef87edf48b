import QtQuick
import Qt.labs.lottieqt
import Station

// Not `pragma ComponentBehavior: Bound`: Qt 6.4's Loader refuses a bound
// inline component ("outside its creation context").
// The layer in which the loading animation and toasts are shown above every
// page. Neither takes touches: the page beneath stays usable while they show.
Item {
    id: root

    default property alias content: contentLayer.data

    Item {
        id: contentLayer
        anchors.fill: parent
    }

    // The loading overlay: the app's animation centred on a transparent box,
    // with no dimming, mask or shadow of its own.
    Rectangle {
        id: loadingBox
        objectName: "loadingOverlay"
        anchors.centerIn: parent
        visible: CommonUtil.loadingVisible
        color: "transparent"
        radius: CommonUtil.loadingRadius
        width: CommonUtil.loadingAnimationHeight
        height: CommonUtil.loadingAnimationHeight

        // Built while shown only, so a hidden overlay renders no frames.
        Loader {
            id: animationLoader
            anchors.fill: parent
            active: loadingBox.visible
            sourceComponent: LottieAnimation {
                objectName: "loadingAnimation"
                source: CommonUtil.loadingAnimation
                loops: LottieAnimation.Infinite
                autoPlay: true
            }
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
        y: CommonUtil.toastGravity === CommonUtil.Top ? root.height * 0.12
           : CommonUtil.toastGravity === CommonUtil.Bottom ? root.height * 0.88 - height
           : (root.height - height) / 2

        Text {
            id: toastText
            textFormat: Text.PlainText
            objectName: "toastText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width * 0.8 - 32)
            text: CommonUtil.toastText
            color: "#FFFFFFFF"
            font.pixelSize: 14 * TextScale.factor
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
