pragma ComponentBehavior: Bound
import QtQuick
import Station

// Draws the navigator's stack: every entry stays alive (pages keep their
// state), the top page and the dialogs and sheets above it are shown.
Item {
    id: root

    Repeater {
        model: Navigator

        delegate: Item {
            id: entry

            required property int index
            required property int entryId
            required property int kind
            required property url url
            required property var arguments
            required property bool animated
            required property bool covered

            width: root.width
            height: root.height
            z: index
            visible: !covered

            Loader {
                id: loader
                objectName: "entry-" + entry.entryId
                width: parent.width
                height: parent.height
                Component.onCompleted: {
                    if (entry.url.toString() !== "")
                        setSource(entry.url, { arguments: entry.arguments, entryId: entry.entryId })
                }
            }

            NumberAnimation on x {
                running: entry.animated && entry.kind === Navigator.Page && entry.index > 0
                from: root.width
                to: 0
                duration: 250
                easing.type: Easing.OutCubic
            }
        }
    }
}
