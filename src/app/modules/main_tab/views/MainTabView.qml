pragma ComponentBehavior: Bound
import QtQuick
import Station

// The home of the station manager: up to five tab pages over a bottom bar.
// Every page is built once and stays alive, so each keeps its state and
// scroll position while another tab is shown.
StationPage {
    id: root
    objectName: "mainTabView"

    MainTabController {
        id: own
        navigator: Navigator; container: Container; api: ApiClient
        env: Env; userService: UserService; statusBar: StatusBar; launcher: Launcher
        entryId: root.entryId
    }
    readonly property MainTabController controller: Container.put(own) as MainTabController

    // Both read as the page is built: the bar does not change while the shell lives.
    readonly property var shownTabs: controller.tabs
    readonly property var allTabs: own.allTabs

    Component.onCompleted: controller.start(root.arguments)

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }

        Repeater {
            model: root.allTabs
            delegate: Loader {
                id: page
                required property mainTab modelData
                required property int index
                objectName: "tabPage-" + modelData.page
                anchors.fill: parent
                visible: index === root.controller.tabIndex
                Component.onCompleted: setSource(page.modelData.url, { arguments: ({}), entryId: root.entryId })
            }
        }
    }

    Rectangle {
        id: bar
        objectName: "tabBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        // The bar's white reaches under the home indicator; its cells stay above it.
        height: UIUtil.getRealSize(49) + UIUtil.getRealSize(1) + SafeArea.bottom
        color: "white"

        Rectangle {
            width: parent.width
            height: UIUtil.getRealSize(1)
            color: "#99EEEEEE"
        }

        Row {
            y: UIUtil.getRealSize(1)
            Repeater {
                model: root.shownTabs
                delegate: root.commonTabItem
            }
        }
    }

    // The cell of one tab.
    property Component commonTabItem: Component {
        ScaleTap {
            id: cell
            required property mainTab modelData
            required property int index
            readonly property bool selected: index === root.controller.tabIndex
            objectName: "tab-" + index
            width: bar.width / Math.max(1, root.shownTabs.length)
            height: UIUtil.getRealSize(49)
            onTap: {
                if (!selected)
                    root.controller.tabIndex = index
            }

            Column {
                width: cell.width
                topPadding: UIUtil.getRealSize(3)
                bottomPadding: UIUtil.getRealSize(3)
                Item { width: 1; height: 3 }
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 24; height: 24
                    sourceSize: Qt.size(24, 24)
                    source: UIUtil.assetUrl(cell.selected ? cell.modelData.selectedIcon : cell.modelData.normalIcon)
                }
                Item { width: 1; height: 2 }
                Text {
                    textFormat: Text.PlainText
                    objectName: "tabLabel-" + cell.index
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cell.modelData.label
                    font.pixelSize: UIUtil.getScaleWithMaxSize(10) * TextScale.factor
                    font.weight: cell.selected ? Font.Normal : Font.Medium
                    color: cell.selected ? Theme.primary : Theme.text
                }
            }
        }
    }
}
