import QtQuick
import Qt.labs.lottieqt
import Station

// The app's loading animation, at the size of its own canvas. A file of its
// own, which the overlay loads by address when it first shows, so that the
// player's module is not loaded before anything is drawn.
LottieAnimation {
    objectName: "loadingAnimation"
    source: CommonUtil.loadingAnimation
    loops: LottieAnimation.Infinite
    autoPlay: true
    transformOrigin: Item.TopLeft
}
