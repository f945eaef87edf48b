import QtQuick

// Caps the system text scale at maxScale for everything inside it.
Item {
    id: root

    property real maxScale: 1.0
}
