pragma ComponentBehavior: Bound
import QtQuick
import Station

// A vehicle banner's countdown in the server's wording. Give it the banner's
// fields as composed in C++ (UIUtil::templateCountdownOf), or set the five
// one by one.
Row {
    id: root

    property templateCountdownFields fields

    property var timestamp: root.fields.timestamp
    property var normalTemplate: root.fields.normalTemplate
    property var overTimeTemplate: root.fields.overTimeTemplate
    property var placeholder: root.fields.placeholder
    property var iconIndex: root.fields.iconIndex

    readonly property bool overdue: countdown.overdue

    spacing: 0

    TemplateCountdownState {
        id: countdown
        timestamp: root.timestamp
        normalTemplate: root.normalTemplate
        overTimeTemplate: root.overTimeTemplate
        placeholder: root.placeholder
        iconIndex: root.iconIndex
    }
    // The clock only while shown: a hidden tab's or a covered page's banners wake nothing.
    Binding {
        target: countdown
        property: "nowMs"
        // Read only while shown, so that a hidden one does not keep the clock awake.
        value: root.visible ? TimeCenterService.currentSecondMs : countdown.nowMs
        when: root.visible
        restoreMode: Binding.RestoreNone
    }

    TintedSvgIcon {
        objectName: "templateIcon"
        anchors.verticalCenter: parent.verticalCenter
        visible: !countdown.showsPlaceholder && source !== ""
        height: 16
        width: implicitWidth
        source: countdown.iconSource
        color: countdown.color
    }
    // The gap stays when there is no icon.
    Item {
        visible: !countdown.showsPlaceholder
        width: 5
        height: 1
    }
    Text {
        textFormat: Text.PlainText
        objectName: "templateText"
        anchors.verticalCenter: parent.verticalCenter
        text: countdown.text
        color: countdown.color
        font.pixelSize: 14 * TextScale.factor
    }
}
