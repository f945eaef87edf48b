pragma ComponentBehavior: Bound
import QtQuick
import Station

// Shown while a vehicle switches power; its opener closes it.
StationSheet {
    id: root

    readonly property PowerWaitingState sheet: root.arguments.handle as PowerWaitingState

    scrollControlled: true
    implicitHeight: 390

    CornerRect {
        anchors.fill: parent
        color: "white"
        radius: 8
        roundBottomLeft: false
        roundBottomRight: false
    }

    CloseIcon {
        objectName: "powerWaitingClose"
        anchors.right: parent.right
        anchors.top: parent.top
        onClicked: if (root.sheet) root.sheet.close()
    }

    AnimatedImage {
        objectName: "powerWaitingImage"
        y: 50
        width: root.width
        height: 240
        fillMode: Image.PreserveAspectFit
        source: UIUtil.assetUrl("assets/images/power_loading.gif")
    }

    Text {
        textFormat: Text.PlainText
        objectName: "powerWaitingText"
        y: 50 + 240 + 15
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.sheet ? root.sheet.text : ""
        font.pixelSize: 18 * TextScale.factor
        color: Theme.text
    }
}
