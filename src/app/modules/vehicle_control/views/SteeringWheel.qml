pragma ComponentBehavior: Bound
import QtQuick
import Station

// The steering wheel: drag sideways to turn it (±90°); while held it reports
// its value (-1..1, right is positive) every 10 ms, and 0 once when let go.
Item {
    id: root

    signal steered(real value)

    readonly property real angle: wheelState.angle
    readonly property bool held: wheelState.pressed

    implicitWidth: 165
    implicitHeight: 165

    SteeringWheelState {
        id: wheelState
        objectName: "wheelState"
        onReported: value => root.steered(value)
    }

    Image {
        objectName: "wheelImage"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        source: UIUtil.assetUrl("assets/images/steering_wheel.png")
        rotation: wheelState.angle
        smooth: true
    }

    MouseArea {
        objectName: "wheelArea"
        property real lastX: 0
        anchors.fill: parent
        onPressed: mouse => {
            lastX = mouse.x
            wheelState.press()
        }
        onPositionChanged: mouse => {
            wheelState.drag(mouse.x - lastX)
            lastX = mouse.x
        }
        onReleased: wheelState.release()
        onCanceled: wheelState.release()
    }

    Component.onDestruction: wheelState.release()
}
