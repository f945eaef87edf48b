pragma ComponentBehavior: Bound
import QtQuick
import Station

// The landscape remote-control panel: the reported mode and the safety toggle
// at the top, the drive keys at the bottom left, "退出" at the bottom centre and
// the steering wheel at the bottom right. It only reports what the hands do;
// the page passes the inputs on to the session.
Rectangle {
    id: root

    // The vehicle's reported mode text and the safety toggle, from the session.
    property string stateMode: "UNKNOWN"
    property bool safetyEnabled: false

    // 1 (forward) or -1 (backward) every 10 ms while a key is held, 0 once when it is let go.
    signal drive(real value)
    // The wheel's value (-1..1) every 10 ms while held, 0 once when let go.
    signal steer(real value)
    signal exitClicked()
    signal safetyToggled()

    readonly property color primary: Theme.primary
    readonly property int margin: 16

    color: "white"
    implicitWidth: 844
    implicitHeight: 390

    Image {
        objectName: "controlLogo"
        x: root.margin
        y: root.margin
        width: 93
        height: 41
        fillMode: Image.PreserveAspectFit
        source: UIUtil.assetUrl("assets/images/control_logo.png")
    }

    Column {
        anchors.top: parent.top
        anchors.topMargin: root.margin
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Text {
            textFormat: Text.PlainText
            objectName: "stateModeText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.stateMode
            color: "#FFFF0000"
            font.pixelSize: 16 * TextScale.factor
        }

        Item {
            objectName: "safetyToggle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 30
            height: 30

            TintedSvgIcon {
                objectName: "safetyIcon"
                anchors.fill: parent
                source: "assets/svg/safety_check.svg"
                color: root.safetyEnabled ? root.primary : "#61000000"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.safetyToggled()
            }
        }
    }

    Column {
        objectName: "driveKeys"
        anchors.left: parent.left
        anchors.leftMargin: root.margin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.margin
        spacing: 10

        CustomPressImageBtn {
            objectName: "forwardButton"
            width: 80
            height: 80
            image: "assets/images/direc_forward.png"
            pressedImage: "assets/images/direc_forward_press.png"
            onPressing: root.drive(1)
            onRelease: root.drive(0)
        }
        CustomPressImageBtn {
            objectName: "backwardButton"
            width: 80
            height: 80
            image: "assets/images/direc_back.png"
            pressedImage: "assets/images/direc_back_press.png"
            onPressing: root.drive(-1)
            onRelease: root.drive(0)
        }
    }

    Rectangle {
        objectName: "exitButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.margin
        width: 94
        height: 35
        radius: height / 2
        color: root.primary

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "退出"
            color: "white"
            font.pixelSize: 16 * TextScale.factor
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.exitClicked()
        }
    }

    SteeringWheel {
        objectName: "steeringWheel"
        anchors.right: parent.right
        anchors.rightMargin: root.margin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.margin
        width: 165
        height: 165
        onSteered: value => root.steer(value)
    }
}
