pragma ComponentBehavior: Bound
import QtQuick
import Station

// Draws the navigator's stack: every entry stays alive (pages keep their
// state), the top page and the dialogs and sheets above it are shown.
// A dialog dims what lies beneath and takes every touch beside its own view;
// a sheet rests on the bottom edge (above the keyboard and the safe-area inset) and is dismissed by a
// tap above it or a downward drag, which closes its entry without a result. A closed sheet slides
// down for 200 ms before it goes, taking no touch meanwhile.
Item {
    id: root

    // The on-screen keyboard's height in this item's coordinates; sheets are lifted above it.
    property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    // What a sheet stands on: the keyboard, or else the bottom safe-area inset.
    readonly property real sheetBase: Math.max(keyboardHeight, SafeArea.bottom)

    Repeater {
        id: entries
        model: ShownEntries {
            navigator: Navigator
        }

        delegate: Item {
            id: entry

            required property int index
            required property int entryId
            required property int kind
            required property url url
            required property var arguments
            required property bool animated
            required property bool covered
            required property bool leaving

            readonly property bool isDialog: kind === Navigator.Dialog
            readonly property bool isSheet: kind === Navigator.Sheet
            readonly property Item view: loader.item as Item
            // Sheets that do not control their own height are capped at 9/16 of the screen.
            readonly property real sheetCap: {
                const room = Math.max(0, height - root.sheetBase - SafeArea.top)
                return view && view.scrollControlled === true ? room : Math.min(room, height * 9 / 16)
            }
            // 0 while a sheet slides in, 1 once it rests; a drag moves it down by dragOffset.
            property real rise: 1
            property real dragOffset: 0

            width: root.width
            height: root.height
            z: index
            visible: !covered
            enabled: !leaving

            onLeavingChanged: {
                if (!leaving)
                    return
                riseAnimation.stop()
                leaveAnimation.from = rise
                leaveAnimation.start()
            }

            // Behind a dialog or sheet: dims for dialogs, and catches the touches beside the view.
            Rectangle {
                id: scrim
                objectName: "scrim-" + entry.entryId
                anchors.fill: parent
                visible: entry.isDialog || entry.isSheet
                color: "black"
                opacity: 0

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (entry.isSheet)
                            Navigator.close(entry.entryId)
                    }
                }

                NumberAnimation {
                    target: scrim
                    property: "opacity"
                    running: entry.isDialog
                    from: 0
                    to: 0.54
                    duration: 300
                    easing.type: Easing.OutCubic
                }
            }

            Item {
                id: frame
                width: parent.width
                height: entry.isSheet ? Math.min(entry.view ? entry.view.implicitHeight : 0, entry.sheetCap) : parent.height
                y: entry.isSheet
                   ? parent.height - root.sheetBase - height + (1 - entry.rise) * (height + root.sheetBase) + entry.dragOffset
                   : 0

                // A touch on the sheet's own panel never reaches the scrim.
                MouseArea {
                    anchors.fill: parent
                    enabled: entry.isSheet
                }

                Loader {
                    id: loader
                    objectName: "entry-" + entry.entryId
                    anchors.fill: parent
                    // Keys go to the top entry: the field a page focuses gets them.
                    focus: !entry.leaving && entry.entryId === Navigator.topId
                    Component.onCompleted: {
                        if (entry.url.toString() !== "")
                            setSource(entry.url, { arguments: entry.arguments, entryId: entry.entryId })
                        if (entry.isSheet) {
                            const duration = item && item.enterDuration !== undefined ? item.enterDuration : 250
                            riseAnimation.duration = duration
                            entry.rise = 0
                            riseAnimation.start()
                        }
                    }
                }

                DragHandler {
                    id: drag
                    enabled: entry.isSheet
                    target: null
                    xAxis.enabled: false
                    onTranslationChanged: entry.dragOffset = Math.max(0, translation.y)
                    onActiveChanged: {
                        if (active)
                            return
                        if (entry.dragOffset > Math.min(80, frame.height / 4))
                            Navigator.close(entry.entryId)
                        else
                            entry.dragOffset = 0
                    }
                }
            }

            NumberAnimation on x {
                running: entry.animated && entry.kind === Navigator.Page && entry.index > 0
                from: root.width
                to: 0
                duration: 250
                easing.type: Easing.OutCubic
            }

            NumberAnimation {
                id: riseAnimation
                target: entry
                property: "rise"
                from: 0
                to: 1
                easing.type: Easing.OutCubic
            }

            NumberAnimation {
                id: leaveAnimation
                target: entry
                property: "rise"
                to: 0
                duration: entries.model.leaveDuration
                easing.type: Easing.InCubic
            }
        }
    }
}
