pragma ComponentBehavior: Bound
import QtQuick
import Station

// The button beside the code field. An accepted tap emits tapCallback with an
// operation that starts the countdown; the page runs it once its request ends:
//     onTapCallback: (startTimer) => controller.requestCode(startTimer)
Item {
    id: root

    property int seconds: 60
    property bool available: false

    signal tapCallback(CodeCountdownStarter startTimer)

    function startTimer(): void {
        codeState.startTimer()
    }

    implicitWidth: pill.implicitWidth
    implicitHeight: pill.implicitHeight + 5

    LoginFormCodeState {
        id: codeState
        objectName: "codeState"
        seconds: root.seconds
        available: root.available
        onTapCallback: (startTimer) => root.tapCallback(startTimer)
    }

    Rectangle {
        id: pill
        objectName: "codeButton"
        implicitWidth: label.implicitWidth + 10
        implicitHeight: label.implicitHeight + 6
        radius: 15
        color: "#FFEAEEF0"

        Text {
            id: label
            textFormat: Text.PlainText
            objectName: "codeButtonText"
            anchors.centerIn: parent
            text: codeState.displayText
            color: codeState.textColor
            font.pixelSize: 15 * TextScale.factor
        }

        // Touch feedback while a finger rests on an enabled button.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.black12
            visible: tap.pressed
        }

        TapHandler {
            id: tap
            enabled: codeState.tappable
            onTapped: codeState.tap()
        }
    }
}
