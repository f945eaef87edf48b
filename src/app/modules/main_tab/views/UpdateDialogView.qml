import QtQuick
import Station

// The update dialog, over the stack's own dimming. Only its close icon, shown
// unless the update is forced, closes it: neither a tap outside it nor a way
// back (Escape, Alt+Left, the edge swipe) does, forced or not.
StationPage {
    id: root
    objectName: "updateDialog"

    readonly property MainTabController shell: Container.find("MainTabController") as MainTabController
    readonly property bool closable: root.arguments.closable === true

    backEnabled: false

    Column {
        // Centred between the status bar and the home indicator.
        anchors.centerIn: parent
        anchors.verticalCenterOffset: (SafeArea.top - SafeArea.bottom) / 2
        width: Math.min(300, root.width - 60)

        Rectangle {
            width: parent.width
            height: content.height
            radius: 8
            color: "white"
            clip: true

            Column {
                id: content
                width: parent.width
                bottomPadding: 16
                spacing: 12

                Image {
                    width: parent.width
                    height: width * 0.4
                    fillMode: Image.PreserveAspectCrop
                    source: UIUtil.assetUrl("assets/images/xupdate_bg_app_top.png")
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "updateTitle"
                    width: parent.width - 32
                    x: 16
                    text: root.arguments.title ?? ""
                    font.pixelSize: 17 * TextScale.factor
                    font.bold: true
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "updateDescription"
                    width: parent.width - 32
                    x: 16
                    text: root.arguments.description ?? ""
                    font.pixelSize: 14 * TextScale.factor
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    objectName: "updateButton"
                    x: 16
                    width: parent.width - 32
                    height: 40
                    radius: 5
                    color: Theme.primary
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "更新"; color: "white"; font.pixelSize: 16 * TextScale.factor }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (root.shell)
                                root.shell.openStore(root.arguments.appStoreUrl ?? "")
                        }
                    }
                }
            }
        }

        Item {
            objectName: "updateClose"
            visible: root.closable
            width: parent.width
            height: 56
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 2; height: 20; color: "white" }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
                width: 32; height: 32; radius: 16
                color: "transparent"
                border.color: "white"
                border.width: 2
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "×"; color: "white"; font.pixelSize: 20 * TextScale.factor }
                MouseArea {
                    objectName: "updateCloseButton"
                    anchors.fill: parent
                    onClicked: Navigator.close(root.entryId)
                }
            }
        }
    }
}
