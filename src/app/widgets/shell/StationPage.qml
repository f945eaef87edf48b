import QtQuick

// The root of every page, dialog and sheet the navigator opens.
Item {
    id: root

    // The navigation arguments the page was opened with.
    property var arguments: ({})
    // The page's own navigator entry, for closing it by identity.
    property int entryId: 0
}
