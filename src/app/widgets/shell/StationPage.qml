import QtQuick
import Station

// The root of every page, dialog and sheet the navigator opens.
Item {
    id: root

    // The navigation arguments the page was opened with.
    property var arguments: ({})
    // The page's own navigator entry, for closing it by identity.
    property int entryId: 0
    // The way back from this entry: its back arrow, Escape, Alt+Left and the
    // edge swipe all take it. By default it closes the entry without a result
    // (never the bottom of the stack), as a sheet's dismissal does; a page
    // whose back arrow does more sets its own and has the arrow call it. Null:
    // no way back but the entry's own controls, and no edge swipe.
    property var goBack: function() {
        if (Navigator.depth > 1)
            Navigator.close(root.entryId)
    }
}
