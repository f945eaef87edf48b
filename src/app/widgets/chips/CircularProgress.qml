pragma ComponentBehavior: Bound
import QtQuick
import Station

// A ring filled clockwise from the top by `value` (0 to 1); drawn on a canvas
// so that it also runs on the software renderer.
Item {
    id: root

    property real value: 0
    property color color: Theme.primary
    property real strokeWidth: 4

    implicitWidth: 20
    implicitHeight: 20

    onValueChanged: canvas.requestPaint()
    onColorChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        objectName: "progressRing"
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const fraction = Math.max(0, Math.min(1, root.value))
            if (fraction <= 0)
                return
            ctx.lineWidth = root.strokeWidth
            ctx.strokeStyle = root.color
            const r = (Math.min(width, height) - root.strokeWidth) / 2
            const start = -Math.PI / 2
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, start, start + fraction * 2 * Math.PI)
            ctx.stroke()
        }
    }
}
