import QtQuick
import Station

// Remote driving: the panel while the screen is landscape (the page asks for
// it), an empty white page while it is upright. The session starts when the
// panel is first shown and closes the page when it is over.
StationPage {
    id: root
    objectName: "vehicleControlView"

    VehicleControlController {
        id: own
        navigator: Navigator; container: Container; commonUtil: CommonUtil
        userService: UserService; env: Env; orientation: Orientation; appLifecycle: AppLifecycle
        entryId: root.entryId
    }
    readonly property VehicleControlController controller: Container.put(own) as VehicleControlController
    readonly property RemoteControlSession session: controller.session
    readonly property bool landscape: Orientation.landscape && width > height
    // The session alone closes the page: no back key, no edge swipe.
    goBack: null

    Component.onCompleted: controller.start(root.arguments)

    Rectangle { anchors.fill: parent; color: "white" }

    // The panel inside the safe area; the page's white fills the insets.
    Loader {
        id: panelLoader
        anchors.fill: parent
        anchors.leftMargin: SafeArea.left
        anchors.topMargin: SafeArea.top
        anchors.rightMargin: SafeArea.right
        anchors.bottomMargin: SafeArea.bottom
        active: root.landscape && root.session !== null
        visible: root.landscape
        onLoaded: root.controller.startSession()
        sourceComponent: RemoteControlPanel {
            objectName: "remoteControlPanel"
            stateMode: root.session ? root.session.stateMode : "UNKNOWN"
            safetyEnabled: root.session ? root.session.safetyEnabled : false
            onDrive: value => root.session.driveInput = value
            onSteer: value => root.session.steerInput = value
            onExitClicked: root.session.requestExit()
            onSafetyToggled: root.session.toggleSafety()
        }
    }
}
