pragma ComponentBehavior: Bound
import QtQuick
import Station

// A blank white page for one frame; then the controller picks the first page.
StationPage {
    id: root

    // Every splash page decides anew (the shop switch comes back here), so its
    // controller replaces any one still registered instead of joining it.
    SplashViewController {
        id: own
        navigator: Navigator; container: Container
        userService: UserService; session: Session
        entryId: root.entryId
    }
    readonly property SplashViewController controller: own
    Component.onCompleted: {
        Container.remove("SplashViewController")
        Container.put(own)
        own.start(root.arguments)
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    StationTopBar {
        width: parent.width
    }
}
