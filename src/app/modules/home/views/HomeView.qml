import QtQuick
import Station

// A template page; nothing opens it.
StationPage {
    id: root

    HomeController { id: own; navigator: Navigator; container: Container; entryId: root.entryId }
    readonly property HomeController controller: Container.put(own) as HomeController
    Component.onCompleted: controller.start(root.arguments)

    Rectangle {
        id: bar
        width: parent.width
        height: 56 + SafeArea.top
        color: "white"
        Text { textFormat: Text.PlainText; anchors.centerIn: parent; anchors.verticalCenterOffset: SafeArea.top / 2; text: "HomeView"; font.pixelSize: 18 * TextScale.factor }
    }
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: "HomeView is working"
        font.pointSize: 20 * TextScale.factor
    }
}
