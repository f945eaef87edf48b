import QtQuick

// A thin dark edge around a sheet's white panel, drawn beneath it (a child
// of the panel), so that the panel stands off a white page. A plain
// rectangle: the software renderer runs no shader effects.
Rectangle {
    property real panelRadius: 8

    z: -1
    x: -1
    y: -1
    width: parent.width + 2
    height: parent.height + 3
    radius: panelRadius + 1
    color: "#24000000"
}
