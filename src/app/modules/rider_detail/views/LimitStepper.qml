pragma ComponentBehavior: Bound
import QtQuick
import Station

// A limit changed one step at a time within 1 to 10: grey minus below 2,
// the value, plus below 10 and from 10 a grey plus (or nothing).
Row {
    id: root

    property int value: 0
    // From 10 on: a grey plus, or no plus at all.
    property bool showsInactivePlus: true

    signal minus()
    signal plus()

    spacing: 10

    component StepButton: Item {
        id: button
        property string icon
        property bool active: true
        signal tapped()
        width: 26
        height: 26
        Image {
            anchors.fill: parent
            sourceSize: Qt.size(78, 78)
            source: UIUtil.assetUrl(button.icon)
        }
        TapHandler {
            enabled: button.active
            onTapped: button.tapped()
        }
    }

    StepButton {
        objectName: root.value >= 2 ? "minus" : "minusInactive"
        icon: root.value >= 2 ? "assets/svg/del.svg" : "assets/svg/del_grey.svg"
        active: root.value >= 2
        onTapped: root.minus()
    }
    Text {
        textFormat: Text.PlainText
        objectName: "stepperValue"
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        horizontalAlignment: Text.AlignHCenter
        text: root.value
        color: Theme.text
        font.pixelSize: 16 * TextScale.factor
    }
    StepButton {
        objectName: root.value < 10 ? "plus" : "plusInactive"
        visible: root.value < 10 || root.showsInactivePlus
        icon: root.value < 10 ? "assets/svg/add.svg" : "assets/svg/add_grey.svg"
        active: root.value < 10
        onTapped: root.plus()
    }
}
