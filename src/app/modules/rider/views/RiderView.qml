import QtQuick
import Station

// The riders of the station, working and resting.
StationPage {
    id: root

    RiderController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService
        entryId: root.entryId
    }
    readonly property RiderController controller: Container.put(own) as RiderController
    Component.onCompleted: controller.start(root.arguments)

    StatusListPage {
        anchors.fill: parent
        listController: root.controller
        row: Component {
            RiderItemWidget {
                id: item
                property workerCard record
                property int index
                objectName: "row" + index
                rider: record
                showCounts: true
                TapHandler { onTapped: root.controller.openDetail(item.index) }
            }
        }
    }
}
