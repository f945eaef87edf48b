pragma ComponentBehavior: Bound
import QtQuick
import Station

// An order card: the header over the body of its task type (delivery, loading
// or relay), with a stamp for an order with an exception. A box order shows its
// packages, orders and vehicle in place of the body.
//
//     delegate: OrderTaskItem { required property var task; width: ListView.view.width }
Item {
    id: root

    property var task: ({})
    property int showType: TaskItemShowType.Detail

    readonly property bool boxOrder: OrderCard.isBoxOrder(task.originType)
    readonly property int taskType: task.taskType ?? 1

    implicitHeight: 8 + card.height

    Rectangle {
        id: card
        y: 8
        width: root.width
        height: column.implicitHeight + 8
        color: "#FFFFFFFF"

        Column {
            id: column
            width: parent.width

            CommonItemHeader {
                objectName: "header"
                width: parent.width
                task: root.task
            }

            // One of the bodies, built only for the card that shows it.
            Repeater {
                model: root.boxOrder ? 0 : 1
                delegate: Item {
                    readonly property bool loading: root.taskType === 2

                    width: column.width
                    height: body.implicitHeight + (loading ? 0 : 5)

                    CommonItemBody {
                        id: body
                        objectName: "body"
                        x: parent.loading ? 15 : 0
                        width: parent.width - (parent.loading ? 30 : 0)
                        task: root.task
                    }
                }
            }

            Repeater {
                model: root.boxOrder ? 1 : 0
                delegate: Row {
                    objectName: "boxChips"
                    x: 15
                    spacing: 8

                    Repeater {
                        model: OrderCard.boxChips(root.task)
                        delegate: Rectangle {
                            id: chip

                            required property var modelData

                            objectName: modelData.name
                            width: label.implicitWidth + 9
                            height: 22
                            radius: 3
                            color: modelData.fill
                            border.width: 1
                            border.color: modelData.border

                            Text {
                                id: label
                                objectName: "chipText"
                                anchors.centerIn: parent
                                text: chip.modelData.text
                                color: chip.modelData.textColor
                                font.pixelSize: 14 * MaxScaleTextWidget.textScaleFactor
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            model: root.task.abnormalCategory === 1 || root.task.abnormalCategory === 2 ? 1 : 0
            delegate: Image {
                objectName: "abnormalStamp"
                x: card.width - 15 - width
                width: 120
                height: 120
                sourceSize: Qt.size(360, 360)
                source: root.task.abnormalCategory === 1
                        ? "qrc:/qt/qml/Station/app/assets/images/abnormal_take.png"
                        : "qrc:/qt/qml/Station/app/assets/images/abnormal_deliver.png"
            }
        }
    }
}
