pragma ComponentBehavior: Bound
import QtQuick
import Station

// Pickup or packaging by the receipt's barcode, read by the back camera in
// the 300 × 300 square at the centre of the page.
StationPage {
    id: root
    objectName: "codeScanView"

    CodeScanController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        userService: UserService
        entryId: root.entryId
    }
    readonly property CodeScanController controller: Container.put(own) as CodeScanController
    Component.onCompleted: {
        // No text field keeps the keyboard up over the camera.
        Qt.inputMethod.hide()
        root.forceActiveFocus()
        controller.start(root.arguments)
    }

    Rectangle { anchors.fill: parent; color: "black" }

    ScannerView {
        objectName: "scannerView"
        anchors.fill: parent
        scanner: root.controller.scanner
    }

    // The scan line starts sweeping once the page has been drawn.
    onReady: sweep.start()

    Item {
        id: scanWindow
        objectName: "scanWindow"
        width: 300
        height: 300
        anchors.centerIn: parent

        Image {
            objectName: "barCodeFrame"
            anchors.fill: parent
            sourceSize: Qt.size(600, 600)
            source: UIUtil.assetUrl("assets/svg/bar_code.svg")
        }

        Image {
            id: scanLine
            objectName: "scanLine"
            property real offset: 0
            width: 280
            height: 4
            anchors.horizontalCenter: parent.horizontalCenter
            y: (parent.height - height) / 2 + offset * height
            source: UIUtil.assetUrl("assets/images/scan_line.png")

            SequentialAnimation {
                id: sweep
                objectName: "scanSweep"
                loops: Animation.Infinite
                NumberAnimation { target: scanLine; property: "offset"; from: -25; to: 25; duration: 1000 }
                NumberAnimation { target: scanLine; property: "offset"; from: 25; to: -25; duration: 1000 }
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "scanHint"
        anchors { top: scanWindow.bottom; topMargin: 24; horizontalCenter: parent.horizontalCenter }
        text: "请将商品小票条形码放入扫描范围内"
        color: "white"
        font.pixelSize: 14 * TextScale.factor
    }

    Item {
        objectName: "torchButton"
        width: 56
        height: 56
        anchors { bottom: parent.bottom; bottomMargin: 48; horizontalCenter: parent.horizontalCenter }

        Image {
            objectName: "torchIcon"
            anchors.centerIn: parent
            width: 36
            height: 36
            sourceSize: Qt.size(72, 72)
            source: UIUtil.assetUrl(root.controller.scanner.torchOn ? "assets/svg/flash_on.svg"
                                                                     : "assets/svg/flash_off.svg")
        }
        TapHandler { onTapped: root.controller.toggleLight() }
    }

    StationTopBar {
        id: appBar
        objectName: "codeScanAppBar"
        width: parent.width
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()

        // The mode tabs stand in the title's place.
        Row {
            anchors.centerIn: parent
            height: parent.height
            spacing: 24

            Repeater {
                model: root.controller.isPackagedEnable ? ["扫码取货", "扫码派单"] : ["扫码取货"]
                delegate: Item {
                    id: tab
                    required property string modelData
                    required property int index
                    objectName: "modeTab" + index
                    width: label.implicitWidth
                    height: parent.height

                    Text {
                        id: label
                        textFormat: Text.PlainText
                        objectName: "modeTabText"
                        anchors.centerIn: parent
                        text: tab.modelData
                        font.pixelSize: Theme.tabLabelSize * TextScale.factor
                        font.weight: Theme.tabLabelWeight
                        color: tab.index === root.controller.mode ? Theme.tabSelected : Theme.tabUnselected
                    }
                    Rectangle {
                        objectName: "modeTabLine"
                        visible: root.controller.isPackagedEnable && tab.index === root.controller.mode
                        anchors { bottom: parent.bottom; bottomMargin: 6; horizontalCenter: parent.horizontalCenter }
                        width: label.implicitWidth
                        height: 3
                        color: Theme.primary
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.controller.mode = tab.index }
                }
            }
        }

        TopBarIcon {
            objectName: "moreAction"
            anchors.right: parent.right
            anchors.rightMargin: 4
            icon: "assets/svg/more_horiz.svg"
            onTapped: root.controller.moreAction()
        }
    }
}
