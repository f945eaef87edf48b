pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// Switches the API host of a development build while it runs.
StationPage {
    id: root

    DevEnvConfigController { id: own; navigator: Navigator; container: Container; env: Env; entryId: root.entryId }
    readonly property DevEnvConfigController controller: Container.put(own) as DevEnvConfigController
    Component.onCompleted: controller.start(root.arguments)
    // Back leads to the login page, whatever lies beneath.
    ownBack: true
    onBackRequested: root.controller.openLogin()

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: topBar
        objectName: "devEnvTopBar"
        width: parent.width
        title: "环境配置"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: root.goBack()
    }

    Flickable {
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: SafeArea.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 20
        clip: true

        Column {
            id: column
            y: 10
            width: parent.width
            spacing: 10

            Rectangle {
                width: parent.width
                height: 50
                color: "white"

                Text {
                    textFormat: Text.PlainText
                    objectName: "currentHost"
                    anchors.centerIn: parent
                    text: "当前环境:  " + Env.apiHost
                    font.pixelSize: 16 * TextScale.factor
                    color: Theme.text
                }
            }

            Column {
                width: parent.width

                Repeater {
                    model: root.controller.hostList

                    delegate: Rectangle {
                        id: hostRow

                        required property string modelData
                        required property int index
                        readonly property bool chosen: modelData === root.controller.selectedHost

                        objectName: "hostRow" + index
                        width: column.width
                        height: 50
                        color: "white"

                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 15
                            spacing: 10

                            Image {
                                objectName: "hostCheck" + hostRow.index
                                anchors.verticalCenter: parent.verticalCenter
                                width: 15
                                height: 15
                                source: UIUtil.assetUrl(hostRow.chosen ? "assets/public/checked.png"
                                                                       : "assets/public/uncheck.png")
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: hostRow.modelData
                                font.pixelSize: 16 * TextScale.factor
                                color: Theme.text
                            }
                        }

                        TapHandler {
                            onTapped: root.controller.selectHost(hostRow.modelData)
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: proxyColumn.implicitHeight + 20
                color: "white"

                Column {
                    id: proxyColumn
                    x: 15
                    y: 10
                    width: parent.width - 30
                    spacing: 10

                    Item {
                        objectName: "proxyRow"
                        width: parent.width
                        height: 30

                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10

                            Image {
                                objectName: "proxyCheck"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 15
                                height: 15
                                source: UIUtil.assetUrl(root.controller.isProxy ? "assets/public/checked.png"
                                                                                : "assets/public/uncheck.png")
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: "是否使用代理"
                                font.pixelSize: 16 * TextScale.factor
                                color: Theme.text
                            }
                        }

                        TapHandler {
                            onTapped: root.controller.toggleProxy()
                        }
                    }

                    TextField {
                        id: proxyField
                        objectName: "proxyField"
                        width: parent.width
                        height: 50
                        text: root.controller.proxyAddress
                        placeholderText: "请输入代理地址"
                        placeholderTextColor: Theme.placeholder
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        maximumLength: 15
                        rightPadding: suffix.implicitWidth + 20
                        font.pixelSize: 16 * TextScale.factor
                        background: Rectangle { color: Theme.background }
                        // Only digits and dots stay; the rest of a paste is kept.
                        onTextEdited: {
                            const caret = cursorPosition
                            const kept = text.replace(/[^0-9.]/g, "")
                            if (kept !== text) {
                                const before = text.slice(0, caret).replace(/[^0-9.]/g, "").length
                                text = kept
                                cursorPosition = before
                            }
                            root.controller.proxyAddress = text
                        }

                        Text {
                            id: suffix
                            textFormat: Text.PlainText
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: "端口8888"
                            font.pixelSize: 16 * TextScale.factor
                            color: Theme.text
                        }
                    }
                }
            }
        }
    }
}
