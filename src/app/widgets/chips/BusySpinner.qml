pragma ComponentBehavior: Bound
import QtQuick

// A turning arc; drawn on a canvas so that it also runs on the software renderer.
Item {
    id: root

    property color color: "white"
    property real strokeWidth: 2

    implicitWidth: 12
    implicitHeight: 12

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = root.strokeWidth
            ctx.strokeStyle = root.color
            ctx.lineCap = "round"
            const r = (Math.min(width, height) - root.strokeWidth) / 2
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5)
            ctx.stroke()
        }
    }

    RotationAnimator on rotation {
        running: root.visible
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
    }
}
