pragma ComponentBehavior: Bound
import QtQuick
import Station

// An image button for press-and-hold control (the remote-control drive keys):
// `pressing` every 10 ms while held, `release` once when the hold ends, also when
// the button is removed while held, so that a drive input never stays applied.
Item {
    id: root

    property string image
    property string pressedImage

    signal pressing()
    signal release()

    readonly property bool held: pressState.held

    implicitWidth: 80
    implicitHeight: 80

    CustomPressImageBtnState {
        id: pressState
        objectName: "pressState"
        onPressing: root.pressing()
        onReleased: root.release()
    }

    // Both pictures stay loaded, so swapping them never shows an empty box.
    Image {
        objectName: "restImage"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        source: root.image ? UIUtil.assetUrl(root.image) : ""
        visible: !pressState.held
    }
    Image {
        objectName: "pressedImage"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        source: root.pressedImage ? UIUtil.assetUrl(root.pressedImage) : ""
        visible: pressState.held
    }

    MouseArea {
        objectName: "pressArea"
        anchors.fill: parent
        onPressed: pressState.press()
        onReleased: pressState.release()
        onCanceled: pressState.cancel()
        onContainsMouseChanged: {
            if (pressed && !containsMouse)
                pressState.cancel()
        }
    }

    Component.onDestruction: pressState.release()
}
