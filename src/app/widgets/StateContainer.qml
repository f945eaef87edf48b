pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.lottieqt
import Station

// The body of every list page: the page's list once it has loaded, in its
// place the loading animation, the empty view or the error view with a retry
// button. Everything shown follows from `state`; the container keeps nothing.
//
//     StateContainer {
//         state: controller.loadState
//         onRetry: controller.fetchData()
//         PullToRefreshList { anchors.fill: parent; ... }
//     }
Item {
    id: root

    // The page's LoadState.
    property int state: LoadState.Loading
    // The content of the success state: the page's list.
    default property alias content: contentHolder.data

    // The retry button was tapped (empty and error states).
    signal retry()


    // The entrance fade runs once; later states replace the content without it.
    opacity: 0
    NumberAnimation {
        objectName: "entranceFade"
        target: root
        property: "opacity"
        running: true
        from: 0
        to: 1
        duration: 600
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
    }

    Item {
        id: contentHolder
        objectName: "content"
        anchors.fill: parent
        visible: root.state === LoadState.Success
    }

    // Views are built only for their state. Repeaters stand in for Loaders,
    // which refuse bound components in Qt 6.4.
    Repeater {
        model: root.state === LoadState.Loading ? 1 : 0
        delegate: Item {
            objectName: "loadingView"
            width: root.width
            height: root.height

            LoadingAnimation {
                objectName: "loadingAnimation"
                x: (parent.width - width) / 2
                y: 220
                width: 80
            }
        }
    }

    Repeater {
        model: root.state === LoadState.Error ? 1 : 0
        delegate: errorView
    }

    Repeater {
        model: root.state === LoadState.Empty ? 1 : 0
        delegate: emptyView
    }

    Component {
        id: errorView
        Placeholder {
            assetImage: "qrc:/qt/qml/Station/app/assets/public/neterror_placeholder.png"
            tipText: "加载异常,请稍后重试"
        }
    }

    Component {
        id: emptyView
        Placeholder {}
    }

    // The app's loading animation, scaled to the width it is given (the player
    // sizes itself to the animation's own canvas).
    component LoadingAnimation: Item {
        id: box

        height: player.width > 0 ? width * player.height / player.width : width

        LottieAnimation {
            id: player
            objectName: "loadingPlayer"
            source: "qrc:/qt/qml/Station/app/assets/public/loading.json"
            loops: LottieAnimation.Infinite
            autoPlay: true
            transformOrigin: Item.TopLeft
            scale: width > 0 ? box.width / width : 1
        }
    }

    // The placeholder column: an image (or the empty icon), the tip line when
    // there is one, and the retry button.
    component Placeholder: Rectangle {
        id: placeholder

        property url assetImage
        property string tipText

        color: Theme.divider
        width: root.width
        height: root.height

        Column {
            y: 60.5
            width: parent.width

            Image {
                objectName: "placeholderImage"
                visible: placeholder.assetImage.toString() !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: 94.5
                fillMode: Image.PreserveAspectFit
                source: placeholder.assetImage
            }
            Image {
                objectName: "placeholderIcon"
                visible: placeholder.assetImage.toString() === ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: 50
                height: 50
                sourceSize: Qt.size(100, 100)
                source: placeholder.assetImage.toString() === "" ? "qrc:/qt/qml/Station/app/assets/icons/filter_none.svg" : ""
            }
            Item { width: 1; height: 37 }
            Text {
                textFormat: Text.PlainText
                objectName: "tipText"
                visible: placeholder.tipText !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                text: placeholder.tipText
                color: Theme.disabled
                font.pixelSize: 17 * TextScale.factor
            }
            Item { width: 1; height: 23 }
            Rectangle {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: retryText.implicitWidth + 40
                height: retryText.implicitHeight + 10
                radius: 20
                color: retryTap.pressed ? "#FFE2ECFE" : "white"
                border.width: 1
                border.color: Theme.primary

                Text {
                    id: retryText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "点击重试"
                    color: Theme.primary
                    font.pixelSize: 14 * TextScale.factor
                }
                TapHandler {
                    id: retryTap
                    onTapped: root.retry()
                }
            }
        }
    }
}
