import QtQuick
import Station

// The root of every page, dialog and sheet the navigator opens.
//
// Once the window has shown its first frame since the page entered it (a page
// kept hidden, as the home shell's other tabs, too), the page is ready: `ready`
// is emitted for the view's own work, then the page controller the page made
// runs its ready step (PageController::ready; one the page never started, as
// one the container refused, does nothing).
Item {
    id: root

    // The navigation arguments the page was opened with.
    property var arguments: ({})
    // The page's own navigator entry, for closing it by identity.
    property int entryId: 0
    // The way back from this entry: its back arrow, Escape, Alt+Left and the
    // edge swipe all take it. By default it closes the entry without a result
    // (never the bottom of the stack), as a sheet's dismissal does, through the
    // page's controller when it made one; a page whose back arrow does more
    // sets its own and has the arrow call it. Null: no way back but the entry's
    // own controls, and no edge swipe.
    property var goBack: function() {
        if (Navigator.depth <= 1)
            return
        const controller = frames.controller()
        if (controller)
            controller.close()
        else
            Navigator.close(root.entryId)
    }
    // True from the page's first frame on.
    readonly property bool drawn: frames.drawn

    signal ready()

    QtObject {
        id: frames

        property bool drawn: false

        // The page controller the page made, declared on the page itself.
        function controller(): PageController {
            for (let i = 0; i < root.data.length; ++i) {
                if (root.data[i] instanceof PageController)
                    return root.data[i] as PageController
            }
            return null
        }

        function firstFrame(): void {
            drawn = true
            root.ready()
            const controller = frames.controller()
            if (controller)
                controller.ready()
        }
    }

    Connections {
        target: root.Window.window
        enabled: !frames.drawn

        function onFrameSwapped(): void {
            frames.firstFrame()
        }
    }
}
