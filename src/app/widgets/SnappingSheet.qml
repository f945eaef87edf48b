import QtQuick
import Station

// A sheet laid over the page's lower part that the user drags between snap
// positions, by its grab area or anywhere on it. A position is the part of
// the sheet's own height inside the safe area (above the home indicator) it
// covers, counted up from the home indicator, whose strip the sheet fills
// with white: laid over the page below its top bar, 0.45 covers the lower
// 45 % of what the page shows there, whatever insets the phone has. The
// sheet's content fills what shows below the grab area and above the home
// indicator; dragging beyond the outer positions is locked.
//
// With `list` set, the sheet and that list share one gesture: a drag up
// raises the sheet to its top position and then scrolls the list, a drag
// down scrolls the list back to its start and then lowers the sheet, and a
// flick at the top position flings the list. The sheet takes the list's
// input for that (its own dragging is off); a wheel scrolls the list.
//
//     SnappingSheet {
//         anchors.fill: parent
//         positions: [0.45, 0.6]
//         curves: [{ type: Easing.OutExpo, duration: 1000 }, { type: Easing.OutElastic, duration: 1750 }]
//         grabbing: Component { GrabBar {} }
//         grabbingHeight: 76
//         list: rows
//         ListView { id: rows; anchors.fill: parent; ... }
//     }
Item {
    id: root

    // Ascending fractions of the parent's height.
    property list<real> positions: [0.45, 0.6]
    // The easing of a snap to each position: {type, duration}; a missing one is an ease-out over 300 ms.
    property var curves: []
    // Where the sheet settles first and how it gets there.
    property int initialIndex: 0
    property var initialCurve: ({ type: Easing.OutSine, duration: 250 })
    // Drawn at the top of the sheet; drags move the sheet.
    property Component grabbing
    property real grabbingHeight: 65
    // False: the sheet stays where it is let go, anywhere between the outer positions.
    property bool snapping: true
    // The height the positions are parts of: the sheet's own above the home indicator.
    readonly property real referenceHeight: Math.max(0, height - SafeArea.bottom)
    // The list in the content that scrolls on from where the sheet stops.
    property Flickable list: null
    // The content, under the grab area.
    default property alias content: body.data

    // The part covered now, and the position last snapped to.
    readonly property real extent: sheet.extent
    readonly property int index: sheet.index
    readonly property bool dragging: drag.active
    // The content's top edge in the sheet's parent.
    readonly property real contentTop: sheet.y + grabbingHeight
    // The sheet's own top edge, its grab area's, in this item: what lies above it shows.
    readonly property real sheetTop: sheet.y

    signal snapped(int index)

    function snapTo(index, curve) {
        const at = Math.max(0, Math.min(positions.length - 1, index))
        const easing = curve ?? curves[at] ?? { type: Easing.OutCubic, duration: 300 }
        motion.stop()
        motion.easing.type = easing.type
        motion.duration = easing.duration
        motion.to = positions[at]
        sheet.index = at
        motion.start()
    }

    // The snap position a release at the current extent with `velocity`
    // (points per second, upwards positive) heads for.
    function _target(velocity) {
        if (Math.abs(velocity) > 300) {
            for (let i = 0; i < positions.length; ++i) {
                if (velocity > 0 && positions[i] > sheet.extent + 0.001)
                    return i
                if (velocity < 0 && positions[positions.length - 1 - i] < sheet.extent - 0.001)
                    return positions.length - 1 - i
            }
        }
        let best = 0
        for (let i = 1; i < positions.length; ++i) {
            if (Math.abs(positions[i] - sheet.extent) < Math.abs(positions[best] - sheet.extent))
                best = i
        }
        return best
    }

    // Moves the sheet and then the list by a finger's step of `dy` points
    // (downwards positive); reports whether the list took any of it.
    function _move(dy) {
        const span = root.referenceHeight
        if (span <= 0 || dy === 0)
            return false
        const lowest = positions[0]
        const highest = positions[positions.length - 1]
        const list = root.list
        const top = list ? list.originY - list.topMargin : 0
        const end = list ? Math.max(top, list.originY + list.contentHeight + list.bottomMargin - list.height) : 0
        let rest = Math.abs(dy)
        let scrolled = false
        if (dy < 0) {
            const raised = Math.min(rest, Math.max(0, (highest - sheet.extent) * span))
            sheet.extent = Math.min(highest, sheet.extent + raised / span)
            rest -= raised
            if (list && rest > 0 && list.contentY < end) {
                list.contentY = Math.min(end, list.contentY + rest)
                scrolled = true
            }
        } else {
            if (list && list.contentY > top) {
                const back = Math.min(rest, list.contentY - top)
                list.contentY -= back
                rest -= back
                scrolled = true
            }
            sheet.extent = Math.max(lowest, sheet.extent - rest / span)
        }
        return scrolled
    }

    Component.onCompleted: {
        sheet.extent = 0
        snapTo(initialIndex, initialCurve)
    }

    Binding {
        when: root.list !== null
        target: root.list
        property: "interactive"
        value: false
    }

    // Catches what no control of the sheet takes, so that it moves the sheet
    // and never the map beneath.
    MouseArea {
        id: sheet
        property real extent: 0
        property int index: 0
        width: root.width
        height: Math.min(root.height, root.referenceHeight * extent + SafeArea.bottom)
        y: root.height - height

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            property real lastY: 0
            property bool scrolled: false
            onActiveChanged: {
                if (active) {
                    motion.stop()
                    if (root.list)
                        root.list.cancelFlick()
                    lastY = 0
                    scrolled = false
                    return
                }
                const highest = root.positions[root.positions.length - 1]
                // At the top the gesture was the list's: its flick goes on there.
                if (root.list && sheet.extent >= highest - 0.0001 && (scrolled || centroid.velocity.y < 0)) {
                    root.list.flick(0, centroid.velocity.y)
                    sheet.index = root.positions.length - 1
                } else if (root.snapping) {
                    root.snapTo(root._target(-centroid.velocity.y))
                } else {
                    sheet.index = root._target(0)
                }
            }
            onTranslationChanged: {
                if (!active)
                    return
                const dy = translation.y - lastY
                lastY = translation.y
                if (root._move(dy))
                    scrolled = true
            }
        }

        WheelHandler {
            enabled: root.list !== null
            target: null
            onWheel: event => {
                const list = root.list
                const top = list.originY - list.topMargin
                const end = Math.max(top, list.originY + list.contentHeight + list.bottomMargin - list.height)
                const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
                list.contentY = Math.max(top, Math.min(end, list.contentY - step))
            }
        }

        NumberAnimation {
            id: motion
            target: sheet
            property: "extent"
            onFinished: root.snapped(sheet.index)
        }

        Loader {
            id: grab
            width: parent.width
            height: root.grabbingHeight
            sourceComponent: root.grabbing
        }

        Item {
            id: body
            y: root.grabbingHeight
            width: parent.width
            height: Math.max(0, sheet.height - root.grabbingHeight - SafeArea.bottom)
            clip: true
        }
        Rectangle {
            y: body.y + body.height
            width: parent.width
            height: Math.max(0, sheet.height - y)
            color: "white"
        }
    }
}
