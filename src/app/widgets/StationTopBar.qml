pragma ComponentBehavior: Bound
import QtQuick
import Station

// The top bar of every page: white, without shadow, a 56-point row under the
// top safe-area inset with a centred title and, at the left, an optional
// 30-point icon in a 48-point tap target (the back arrow, or the settings
// icon of a tab's root). What a page declares inside goes into the row: its
// actions (TopBarIcon, a text action anchored to the right) or a title of
// its own centred in the row in place of `title`.
//
//     StationTopBar {
//         title: "车辆详情"
//         leadingIcon: "assets/svg/arrow_back_ios.svg"
//         onLeadingTapped: root.goBack()
//         TopBarIcon { anchors.right: parent.right; icon: "assets/svg/lock_icon.svg"; onTapped: ... }
//     }
Rectangle {
    id: root

    property string title: ""
    property color titleColor: Theme.text
    // A title longer than the room between the bar's icons wraps to this many lines, then elides.
    property int titleLines: 1
    // A mark before the title (an asset path); empty for none.
    property string titleIcon: ""
    // An asset path ("assets/svg/settings.svg"); empty for no icon.
    property string leadingIcon: ""
    // How tests and flows find the leading icon and the title.
    property string leadingName: "topBarLeading"
    property string titleName: "topBarTitle"
    default property alias rowContent: row.data

    signal leadingTapped()

    // The bar's own row sits under the top safe-area inset; its colour fills the inset.
    implicitHeight: 56 + SafeArea.top
    color: "white"

    Item {
        id: row
        objectName: "topBarRow"
        y: SafeArea.top
        width: parent.width
        height: parent.height - SafeArea.top
    }

    // The title, after its mark when it has one; the leading icon's and an
    // action's room stay free on both sides.
    Row {
        id: titleRow
        visible: root.title !== ""
        anchors.centerIn: row
        spacing: 8

        Image {
            objectName: "topBarTitleIcon"
            visible: root.titleIcon !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            sourceSize: Qt.size(54, 54)
            source: root.titleIcon === "" ? "" : UIUtil.assetUrl(root.titleIcon)
        }
        Text {
            textFormat: Text.PlainText
            objectName: root.titleName
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width - 112 - (root.titleIcon !== "" ? 26 : 0))
            horizontalAlignment: Text.AlignHCenter
            wrapMode: root.titleLines > 1 ? Text.Wrap : Text.NoWrap
            maximumLineCount: root.titleLines
            elide: Text.ElideRight
            text: root.title
            color: root.titleColor
            font.pixelSize: 18 * TextScale.factor
            font.weight: Font.Medium
        }
    }

    Item {
        objectName: root.leadingName
        visible: root.leadingIcon !== ""
        width: 48
        height: row.height
        y: row.y
        anchors.left: parent.left
        anchors.leftMargin: 4

        Image {
            anchors.centerIn: parent
            width: 30
            height: 30
            sourceSize: Qt.size(90, 90)
            source: root.leadingIcon === "" ? "" : UIUtil.assetUrl(root.leadingIcon)
        }

        TapHandler {
            onTapped: root.leadingTapped()
        }
    }
}
