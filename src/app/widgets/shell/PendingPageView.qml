pragma ComponentBehavior: Bound
import QtQuick
import Station

// Drawn for a page that is not built yet: the top bar with a way back (the
// settings icon at the root of the stack) and "暂无数据".
StationPage {
    id: root
    objectName: "pendingPage"

    PendingPageController { id: controller; navigator: Navigator; entryId: root.entryId }
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StationTopBar {
        id: bar
        width: parent.width
        leadingIcon: controller.atRoot ? "assets/svg/settings.svg" : "assets/svg/arrow_back_ios.svg"
        onLeadingTapped: controller.atRoot ? controller.openSettings() : root.goBack()
    }

    EmptyWidget {
        objectName: "pendingEmpty"
        anchors.top: bar.bottom
        width: parent.width
    }
}
