pragma ComponentBehavior: Bound
import QtQuick
import Station

// The people sheet: the candidates as ticked rows, "全选/取消" and "确定".
StationSheet {
    id: root

    readonly property SelectPeoplePopupViewState people: root.arguments.handle as SelectPeoplePopupViewState
    readonly property color primary: Theme.primary
    readonly property real buttonWidth: (root.width - 30 - 15) / 2

    implicitHeight: Window.height * 0.4

    CornerRect {
        anchors.fill: parent
        color: "white"
        radius: 8
        roundBottomLeft: false
        roundBottomRight: false
    }

    Text {
        textFormat: Text.PlainText
        x: 15
        height: 40
        verticalAlignment: Text.AlignVCenter
        text: "可选管家（可多选）"
        font.pixelSize: 16 * TextScale.factor
        color: Theme.text
    }

    ListView {
        id: list
        objectName: "peopleList"
        x: 15
        y: 40
        width: root.width - 30
        height: Math.max(0, root.height - y - 55)
        clip: true
        model: root.people ? root.people.rows : null
        boundsBehavior: Flickable.StopAtBounds

        delegate: Item {
            id: row
            required property int index
            required property string name
            required property int workingState
            required property bool checked
            width: list.width
            height: item.implicitHeight

            TransferPeopleItem {
                id: item
                objectName: "person-" + row.index
                width: parent.width
                name: row.name
                workingState: row.workingState
                isChecked: row.checked
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (root.people) root.people.toggle(row.index)
            }
        }
    }

    Row {
        x: 15
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5 + 5
        spacing: 15

        Rectangle {
            objectName: "peopleToggleAll"
            width: root.buttonWidth
            height: 40
            radius: 8
            color: "white"
            border.width: 1
            border.color: root.primary

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "全选/取消"
                color: root.primary
                font.pixelSize: 16 * TextScale.factor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (root.people) root.people.toggleAll()
            }
        }
        Rectangle {
            objectName: "peopleConfirm"
            width: root.buttonWidth
            height: 40
            radius: 8
            color: root.primary

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "确定"
                color: "white"
                font.pixelSize: 16 * TextScale.factor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (root.people) root.people.confirm()
            }
        }
    }
}
