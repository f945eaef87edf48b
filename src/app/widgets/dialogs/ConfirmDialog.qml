pragma ComponentBehavior: Bound
import QtQuick
import Station

// The confirm dialog's card: title, optional message (text or a view of the
// caller's), and the button row. The page stack dims and guards the rest.
StationPage {
    id: root

    readonly property ConfirmDialogState dialog: root.arguments.handle as ConfirmDialogState
    readonly property color primary: Theme.primary

    // Back answers as the cancel button would; without one the dialog stays.
    goBack: function() {
        if (root.dialog && root.dialog.showCancel)
            root.dialog.cancel()
    }

    Rectangle {
        id: card
        objectName: "confirmDialogCard"
        width: root.width - 60
        height: column.implicitHeight + 40
        anchors.horizontalCenter: parent.horizontalCenter
        // Centred in the safe area.
        y: SafeArea.top + (root.height - SafeArea.top - SafeArea.bottom - height) / 2 + rise
        color: "white"
        radius: 5

        // Rises 100 points into place while the page beneath dims.
        property real rise: 100
        NumberAnimation on rise {
            from: 100
            to: 0
            duration: 300
            easing.type: Easing.OutCubic
        }

        Column {
            id: column
            x: 15
            y: 20
            width: card.width - 30
            spacing: 15

            Text {
                textFormat: Text.PlainText
                objectName: "confirmDialogTitle"
                width: parent.width
                text: root.dialog ? root.dialog.title : ""
                font.pixelSize: 17 * TextScale.factor
                font.weight: Font.DemiBold
                color: Theme.black87
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Item {
                objectName: "confirmDialogContent"
                width: parent.width
                height: root.dialog && root.dialog.hasContent ? Math.max(contentText.implicitHeight, widget.implicitHeight) : 0
                visible: root.dialog !== null && root.dialog.hasContent

                Text {
                    id: contentText
                    textFormat: Text.PlainText
                    objectName: "confirmDialogText"
                    width: parent.width
                    visible: widget.status === Loader.Null
                    text: root.dialog ? root.dialog.content : ""
                    font.pixelSize: 15 * TextScale.factor
                    color: Theme.black87
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                Loader {
                    id: widget
                    objectName: "confirmDialogWidget"
                    width: parent.width
                    Component.onCompleted: {
                        if (root.dialog && root.dialog.contentWidgetUrl.toString() !== "")
                            setSource(root.dialog.contentWidgetUrl, root.dialog.contentWidgetProperties)
                    }
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8

                Rectangle {
                    objectName: "confirmDialogCancel"
                    visible: root.dialog !== null && root.dialog.showCancel
                    width: 110
                    height: 40
                    radius: 5
                    border.width: 1
                    border.color: root.primary
                    color: "white"

                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: root.dialog ? root.dialog.cancelBtnTitle : ""
                        font.pixelSize: 17 * TextScale.factor
                        color: root.primary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.goBack()
                    }
                }

                Rectangle {
                    objectName: "confirmDialogConfirm"
                    width: root.dialog !== null && root.dialog.showCancel ? 110 : 210
                    height: 40
                    radius: 5
                    color: root.primary

                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: root.dialog ? root.dialog.confirmBtnTitle : ""
                        font.pixelSize: 17 * TextScale.factor
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: if (root.dialog) root.dialog.confirm()
                    }
                }
            }
        }
    }
}
