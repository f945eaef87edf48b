import QtQuick

// A sheet laid over the page's lower part that the user drags by its grab
// area between snap positions. A position is the part of the sheet's parent
// the sheet covers, counted from the bottom (0.45: the lower 45 %). The
// sheet's content fills what shows below the grab area, so a list in it
// scrolls within the visible part; dragging beyond the outer positions is
// locked.
//
//     SnappingSheet {
//         anchors.fill: parent
//         positions: [0.45, 0.6]
//         curves: [{ type: Easing.OutExpo, duration: 1000 }, { type: Easing.OutElastic, duration: 1750 }]
//         grabbing: Component { GrabBar {} }
//         grabbingHeight: 76
//         ListView { anchors.fill: parent; ... }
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
    // The content, under the grab area.
    default property alias content: body.data

    // The part covered now, and the position last snapped to.
    readonly property real extent: sheet.extent
    readonly property int index: sheet.index
    readonly property bool dragging: drag.active
    // The content's top edge in the sheet's parent.
    readonly property real contentTop: sheet.y + grabbingHeight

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

    Component.onCompleted: {
        sheet.extent = 0
        snapTo(initialIndex, initialCurve)
    }

    Item {
        id: sheet
        property real extent: 0
        property int index: 0
        width: root.width
        height: root.height * extent
        y: root.height - height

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

            DragHandler {
                id: drag
                target: null
                xAxis.enabled: false
                property real startExtent: 0
                onActiveChanged: {
                    if (active) {
                        motion.stop()
                        startExtent = sheet.extent
                    } else if (root.snapping) {
                        root.snapTo(root._target(-centroid.velocity.y))
                    } else {
                        sheet.index = root._target(0)
                    }
                }
                onTranslationChanged: {
                    if (!active || root.height <= 0)
                        return
                    const lowest = root.positions[0]
                    const highest = root.positions[root.positions.length - 1]
                    sheet.extent = Math.max(lowest, Math.min(highest, startExtent - translation.y / root.height))
                }
            }
        }

        Item {
            id: body
            y: root.grabbingHeight
            width: parent.width
            height: Math.max(0, sheet.height - root.grabbingHeight)
            clip: true
        }
    }
}
