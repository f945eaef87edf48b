pragma ComponentBehavior: Bound
import QtQuick
import Station

// Draws the navigator's stack: every entry stays alive (pages keep their
// state), the top page and the dialogs and sheets above it are shown.
// A page slides in from the right edge (or up from the bottom, as its page
// table says) for 250 ms and, closed, slides out the way it came.
// A dialog dims what lies beneath and takes every touch beside its own view;
// a sheet rests on the bottom edge (above the keyboard and the safe-area inset) and is dismissed by a
// tap above it or a downward drag, which closes its entry without a result; it dims what lies
// beneath only when it asks to (StationSheet.dimsBeneath). A closed sheet slides down for 200 ms.
// While anything closes, no touch reaches any entry (ShownEntries.shielding).
// Going back: Escape and Alt+Left take the top entry's way back (StationPage.goBack), and so
// does a swipe from the left edge on a page that came in from the right: the page follows the
// finger and goes back once let go past a third of the width, or springs back.
Item {
    id: root

    // The on-screen keyboard's height in this item's coordinates; sheets are lifted above it.
    property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    // What a sheet stands on: the keyboard, or else the bottom safe-area inset.
    readonly property real sheetBase: Math.max(keyboardHeight, SafeArea.bottom)
    // True while a closing entry shields the whole stack from touches.
    readonly property bool shielding: shown.shielding
    // The index of the page an edge swipe moves and of the first entry it uncovers; -1 without one.
    property int swipedIndex: -1
    property int swipeRevealFrom: -1

    function topView(): Item {
        for (let i = entries.count - 1; i >= 0; --i) {
            const entry = entries.itemAt(i)
            if (entry && !entry.leaving && entry.entryId === Navigator.topId)
                return entry.view
        }
        return null
    }

    function beginSwipe(index: int): void {
        root.swipeRevealFrom = 0
        for (let i = index - 1; i >= 0; --i) {
            const below = entries.itemAt(i)
            if (below && below.isPage && !below.leaving) {
                root.swipeRevealFrom = i
                break
            }
        }
        root.swipedIndex = index
    }

    // Keys no field took: Escape and Alt+Left go back (not Backspace, which a field deletes with).
    Keys.onPressed: event => {
        const back = event.key === Qt.Key_Escape
                     || (event.key === Qt.Key_Left && event.modifiers === Qt.AltModifier)
        if (!back)
            return
        event.accepted = true
        const view = root.shielding ? null : root.topView()
        if (view && typeof view.goBack === "function")
            view.goBack()
    }

    Repeater {
        id: entries
        model: ShownEntries {
            id: shown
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
            required property int transition

            readonly property bool isPage: kind === Navigator.Page
            readonly property bool isDialog: kind === Navigator.Dialog
            readonly property bool isSheet: kind === Navigator.Sheet
            readonly property Item view: loader.item
            // A page's slide, in and out: along x from the right edge, or along y from the bottom.
            readonly property bool fromBottom: transition === Navigator.FromBottom
            readonly property string slideAxis: fromBottom ? "y" : "x"
            readonly property real slideSpan: fromBottom ? root.height : root.width
            // Sheets that do not control their own height are capped at 9/16 of the screen.
            readonly property real sheetCap: {
                const room = Math.max(0, height - root.sheetBase - SafeArea.top)
                return view && view.scrollControlled === true ? room : Math.min(room, height * 9 / 16)
            }
            // 0 while a sheet slides in, 1 once it rests; a drag moves it down by dragOffset.
            property real rise: 1
            property real dragOffset: 0
            // How dark the scrim grows: a dialog's fades in over 300 ms, a sheet's follows its rise.
            readonly property real dim: isDialog ? 0.54 : isSheet && view && view.dimsBeneath === true ? 0.4 : 0
            property real dialogFade: 0

            width: root.width
            height: root.height
            z: index
            // Beneath a page that an edge swipe moves, what its going back would reveal shows.
            visible: !covered || (root.swipedIndex > index && index >= root.swipeRevealFrom)
            enabled: !leaving

            Component.onCompleted: {
                if (!isPage || !animated || index === 0)
                    return
                enterAnimation.from = slideSpan
                entry[slideAxis] = slideSpan
                enterAnimation.start()
            }

            onLeavingChanged: {
                if (!leaving)
                    return
                if (isSheet) {
                    riseAnimation.stop()
                    leaveAnimation.from = rise
                    leaveAnimation.start()
                } else if (isPage) {
                    enterAnimation.stop()
                    springBack.stop()
                    if (root.swipedIndex === index)
                        root.swipedIndex = -1
                    const at = entry[slideAxis]
                    exitAnimation.from = at
                    exitAnimation.duration = Math.max(1, shown.pageLeaveDuration * (1 - at / slideSpan))
                    exitAnimation.start()
                }
            }

            // Left of a page that is moved aside: a light dim over what it uncovers, and its edge.
            Rectangle {
                visible: entry.isPage && entry.x > 0
                x: -entry.x
                width: entry.x
                height: parent.height
                color: "black"
                opacity: 0.12 * (1 - entry.x / root.width)
            }
            Rectangle {
                visible: entry.isPage && entry.x > 0
                x: -8
                width: 8
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#00000000" }
                    GradientStop { position: 1; color: "#26000000" }
                }
            }

            // Behind a dialog or sheet: dims for dialogs, and catches the touches beside the view.
            Rectangle {
                id: scrim
                objectName: "scrim-" + entry.entryId
                anchors.fill: parent
                visible: entry.isDialog || entry.isSheet
                color: "black"
                opacity: entry.dim * (entry.isDialog ? entry.dialogFade : entry.rise)

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (entry.isSheet)
                            Navigator.close(entry.entryId)
                    }
                }

                NumberAnimation {
                    running: entry.isDialog
                    target: entry
                    property: "dialogFade"
                    from: 0
                    to: 1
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

            // The edge a swipe back starts from, on a top page that came in from the right.
            Item {
                objectName: "edgeSwipe-" + entry.entryId
                width: 20
                height: parent.height
                enabled: entry.isPage && !entry.fromBottom && entry.index > 0 && !entry.leaving
                         && entry.entryId === Navigator.topId && entry.view !== null
                         && typeof entry.view.goBack === "function"

                DragHandler {
                    target: null
                    yAxis.enabled: false
                    // Sooner than a list or a map beneath takes the drag for itself, yet a tap's jitter stays a tap.
                    dragThreshold: Math.max(2, Qt.styleHints.startDragDistance / 2)
                    onTranslationChanged: {
                        if (active)
                            entry.x = Math.max(0, Math.min(root.width, translation.x))
                    }
                    onActiveChanged: {
                        if (active) {
                            enterAnimation.stop()
                            springBack.stop()
                            root.beginSwipe(entry.index)
                            return
                        }
                        const view = entry.view
                        if (entry.x > root.width / 3 && !entry.leaving && entry.entryId === Navigator.topId
                                && view && typeof view.goBack === "function")
                            view.goBack()
                        // Still open (its way back did not close it): back into place.
                        if (!entry.leaving)
                            springBack.start()
                    }
                }
            }

            NumberAnimation {
                id: enterAnimation
                target: entry
                property: entry.slideAxis
                to: 0
                duration: 250
                easing.type: Easing.OutCubic
            }

            NumberAnimation {
                id: exitAnimation
                target: entry
                property: entry.slideAxis
                to: entry.slideSpan
                easing.type: Easing.InCubic
            }

            NumberAnimation {
                id: springBack
                target: entry
                property: "x"
                to: 0
                duration: 200
                easing.type: Easing.OutCubic
                onFinished: {
                    if (root.swipedIndex === entry.index)
                        root.swipedIndex = -1
                }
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
                duration: shown.leaveDuration
                easing.type: Easing.InCubic
            }
        }
    }

    // While an exit runs, every touch ends here: the second tap of a double
    // tap reaches neither what is leaving nor what it reveals.
    MouseArea {
        objectName: "inputShield"
        anchors.fill: parent
        z: entries.count + 1
        enabled: root.shielding
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
}
