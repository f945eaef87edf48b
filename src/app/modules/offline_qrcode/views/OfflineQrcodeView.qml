pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Station

// "离线开箱": the QR code that opens one box of a vehicle's cabinet offline.
StationPage {
    id: root
    objectName: "offlineQrcodeView"

    OfflineQrcodeController {
        id: own
        navigator: Navigator; container: Container
        entryId: root.entryId
    }
    readonly property OfflineQrcodeController controller: Container.put(own) as OfflineQrcodeController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: "white" }

    StationTopBar {
        id: appBar
        width: parent.width
        title: "离线开箱"
        leadingIcon: "assets/svg/arrow_back_ios.svg"
        leadingName: "backArrow"
        onLeadingTapped: root.goBack()
    }

    Row {
        id: inputRow
        anchors { top: appBar.bottom; topMargin: 16; left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16 }
        spacing: 12

        TextField {
            id: field
            objectName: "boxNumberField"
            width: inputRow.width - button.width - inputRow.spacing
            height: 48
            text: root.controller.boxNumber
            placeholderText: "请输入货箱号"
            placeholderTextColor: Theme.placeholder
            leftPadding: prefixLabel.implicitWidth + 12
            maximumLength: 2
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9.]{0,2}/ }
            font.pixelSize: 16 * TextScale.factor
            color: Theme.text
            background: Rectangle { radius: 4; border.width: 1; border.color: field.activeFocus ? Theme.primary : Theme.border }
            onTextChanged: root.controller.boxNumber = text

            Text {
                id: prefixLabel
                textFormat: Text.PlainText
                anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                text: "货箱号  "
                font.pixelSize: 16 * TextScale.factor
                color: Theme.primary
            }
        }

        Rectangle {
            id: button
            objectName: "generateButton"
            width: 110
            height: 48
            radius: 4
            color: Theme.primary
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "生成开箱码"; color: "white"; font.pixelSize: 16 * TextScale.factor }
            MouseArea { anchors.fill: parent; onClicked: root.controller.redraw() }
        }
    }

    Text {
        id: caption
        textFormat: Text.PlainText
        objectName: "qrCaption"
        anchors { top: inputRow.bottom; topMargin: 24; horizontalCenter: parent.horizontalCenter }
        text: root.controller.caption
        font.pixelSize: 16 * TextScale.factor
        color: Theme.text
    }

    Item {
        anchors { top: caption.bottom; topMargin: 16; left: parent.left; right: parent.right }
        height: root.width * 0.6
        visible: root.controller.hasCabinetValue && root.controller.boxNumber !== ""

        QrCodeView {
            objectName: "offlineQrCode"
            anchors.centerIn: parent
            width: root.width / 2
            height: width
            visible: root.controller.content !== ""
            text: root.controller.content
        }
    }
}
