import QtQuick

// Reports once that the window has shown a frame holding this item: the
// moment a page's "after the first frame" work starts.
Item {
    id: root

    property bool drawn: false

    signal firstFrame()

    Connections {
        target: root.Window.window
        enabled: !root.drawn

        function onFrameSwapped(): void {
            root.drawn = true
            root.firstFrame()
        }
    }
}
