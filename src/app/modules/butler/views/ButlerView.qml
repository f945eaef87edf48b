import QtQuick
import Station

// The butlers of the station, working and resting.
StationPage {
    id: root

    ButlerController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        userService: UserService
        entryId: root.entryId
    }
    readonly property ButlerController controller: Container.put(own) as ButlerController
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
