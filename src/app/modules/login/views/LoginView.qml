pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Station

// Sign-in with a mobile number and a verification code.
StationPage {
    id: root

    LoginController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
        userService: UserService; session: Session; statusBar: StatusBar
        launcher: Launcher; crashReporter: CrashReporter; shakeDetector: ShakeDetector
        entryId: root.entryId
    }
    readonly property LoginController controller: Container.put(own) as LoginController
    Component.onCompleted: controller.start(root.arguments)

    // The band reaches under the status bar.
    readonly property real bandHeight: 175 + SafeArea.top

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Shape {
        id: band
        objectName: "headerBand"
        width: parent.width
        height: root.bandHeight

        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: band.width; y2: band.height
                GradientStop { position: 0.0; color: "#FF06BFFF" }
                GradientStop { position: 0.6; color: Theme.primary }
            }
            startX: 0; startY: 0
            PathLine { x: band.width; y: 0 }
            PathLine { x: band.width; y: band.height }
            PathLine { x: 0; y: band.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Image {
        id: avatar
        objectName: "avatar"
        width: 85
        height: 85
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.bandHeight + 27.5 - height
        source: UIUtil.assetUrl("assets/public/avatar.png")
    }

    Column {
        id: panel
        x: 15
        width: parent.width - 30
        anchors.top: avatar.bottom
        anchors.topMargin: 30

        Text {
            textFormat: Text.PlainText
            text: "请输入手机号码"
            font.pixelSize: 17 * TextScale.factor
            color: Theme.text
        }

        TextField {
            id: phoneField
            objectName: "phoneField"
            width: parent.width
            height: 60
            focus: true
            leftPadding: 0
            inputMethodHints: Qt.ImhDigitsOnly
            font.pixelSize: 25 * TextScale.factor
            font.letterSpacing: 1
            color: Theme.text
            background: Item {}

            Text {
                textFormat: Text.PlainText
                objectName: "phoneHint"
                anchors.verticalCenter: parent.verticalCenter
                visible: phoneField.text.length === 0
                text: "请输入手机号码"
                color: Theme.placeholder
                font.pixelSize: 17 * TextScale.factor
            }

            onTextEdited: {
                const edit = root.controller.formatPhone(text, cursorPosition)
                if (edit.text !== text)
                    text = edit.text
                cursorPosition = edit.caret
                root.controller.phoneNum = text
            }
        }

        Rectangle { width: parent.width; height: 1; color: Theme.background }

        Text {
            textFormat: Text.PlainText
            topPadding: 8
            bottomPadding: 12
            text: "未注册的手机号码，登录后自动注册"
            font.pixelSize: 12 * TextScale.factor
            color: Theme.textHint
        }

        Item {
            width: parent.width
            height: 50

            TextField {
                id: codeField
                objectName: "codeField"
                anchors.left: parent.left
                anchors.right: codeButton.left
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 0
                inputMethodHints: Qt.ImhDigitsOnly
                placeholderText: "请输入验证码"
                placeholderTextColor: Theme.placeholder
                font.pixelSize: 17 * TextScale.factor
                color: Theme.text
                background: Item {}

                // Digits only, at most four; a fifth is refused.
                onTextEdited: {
                    let digits = text.replace(/\D/g, "")
                    if (digits.length > 4)
                        digits = root.controller.verifyCode.length === 4 ? root.controller.verifyCode
                                                                         : digits.slice(0, 4)
                    if (digits !== text) {
                        const caret = Math.min(cursorPosition, digits.length)
                        text = digits
                        cursorPosition = caret
                    }
                    root.controller.verifyCode = text
                }
            }

            LoginFormCode {
                id: codeButton
                objectName: "codeButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                seconds: 60
                available: root.controller.isPhoneValid
                // A countdown runs its course whatever the number field holds
                // meanwhile; a code's id goes only with the number it was sent to.
                onTapCallback: (startTimer) => root.controller.requestCode(startTimer)
            }
        }

        Rectangle { width: parent.width; height: 1; color: Theme.background }

        Item { width: 1; height: 40 }

        Rectangle {
            id: loginButton
            objectName: "loginButton"
            width: parent.width
            height: 45
            radius: 2
            color: root.controller.canLogin ? Theme.primary : Qt.rgba(0x0D / 255, 0x6A / 255, 0xF7 / 255, 153 / 255)

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "登录"
                color: "white"
                font.pixelSize: 17 * TextScale.factor
            }

            TapHandler {
                onTapped: root.controller.doLoginWithVerifyCode()
            }
        }
    }

    Row {
        id: footer
        objectName: "footer"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 49 + SafeArea.bottom
        spacing: 4

        Image {
            width: 15
            height: 15
            y: 1
            source: UIUtil.assetUrl("assets/public/checked.png")
        }

        Text {
            objectName: "agreementText"
            width: Math.min(implicitWidth, root.width - 60)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            font.pixelSize: 12 * TextScale.factor
            color: Theme.text
            textFormat: Text.RichText
            text: "已阅读并接受"
                  + "<a href=\"agreement\" style=\"color:#0855F2; text-decoration:none\">注册协议</a>"
                  + "以及"
                  + "<a href=\"privacy\" style=\"color:#0855F2; text-decoration:none\">隐私协议</a>"
            onLinkActivated: (link) => root.controller.launchUrl(link === "privacy" ? root.controller.privacyUrl
                                                                                    : root.controller.agreementUrl)
        }
    }
}
