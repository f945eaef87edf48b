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
    // True from the page's first frame on.
    readonly property bool drawn: frames.drawn

    signal ready()

    QtObject {
        id: frames

        property bool drawn: false

        function firstFrame(): void {
            drawn = true
            root.ready()
            for (let i = 0; i < root.data.length; ++i) {
                const controller = root.data[i]
                if (controller instanceof PageController)
                    controller.ready()
            }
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
