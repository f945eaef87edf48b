pragma ComponentBehavior: Bound
import QtQuick
import Station

// The safe-area insets as grey bands over the window, so that a person
// looking at the desktop build sees what the notch, the status bar and the
// home indicator would cover. It only draws: touches go through.
Item {
    id: root

    readonly property color band: "#80808080"

    Rectangle {
        objectName: "safeAreaTop"
        width: root.width
        height: SafeArea.top
        color: root.band
    }
    Rectangle {
        objectName: "safeAreaBottom"
        y: root.height - height
        width: root.width
        height: SafeArea.bottom
        color: root.band
    }
    Rectangle {
        objectName: "safeAreaLeft"
        y: SafeArea.top
        width: SafeArea.left
        height: root.height - SafeArea.top - SafeArea.bottom
        color: root.band
    }
    Rectangle {
        objectName: "safeAreaRight"
        x: root.width - width
        y: SafeArea.top
        width: SafeArea.right
        height: root.height - SafeArea.top - SafeArea.bottom
        color: root.band
    }
}
