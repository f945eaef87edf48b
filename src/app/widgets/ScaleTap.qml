pragma ComponentBehavior: Bound
import QtQuick
import Station

// Content with a springy press: it shrinks while pressed, overshoots on release
// and settles; `tap` is emitted at the release, without waiting for the spring.
// Touches count on the whole rectangle, transparent parts included.
Item {
    id: root

    signal tap()

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    ScaleTapState {
        id: tapState
        objectName: "scaleTapState"
    }

    Item {
        id: holder
        objectName: "scaleTapContent"
        anchors.fill: parent
        scale: tapState.scale
    }

    FrameAnimation {
        running: tapState.running
        onTriggered: tapState.advance()
    }

    MouseArea {
        id: area
        objectName: "scaleTapArea"
        anchors.fill: parent

        // A finger that left the content no longer taps.
        property bool cancelled: false

        onPressed: {
            cancelled = false
            tapState.press()
        }
        onContainsMouseChanged: {
            if (pressed && !containsMouse && !cancelled) {
                cancelled = true
                tapState.cancel()
            }
        }
        onReleased: {
            if (cancelled)
                return
            tapState.release()
            root.tap()
        }
        onCanceled: {
            if (!cancelled) {
                cancelled = true
                tapState.cancel()
            }
        }
    }
}
