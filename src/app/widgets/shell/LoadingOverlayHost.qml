import QtQuick

// The layer in which the loading animation and toasts are shown above every page.
Item {
    id: root
}
