import QtQuick

// The root of every bottom sheet: the page stack reads how tall it may grow
// and how fast it enters. Its implicitHeight is the height it asks for.
StationPage {
    id: root

    // True: as tall as it asks (up to the room above the keyboard); false: capped at 9/16 of the screen.
    property bool scrollControlled: false
    property int enterDuration: 250
    // True: what lies beneath is dimmed while the sheet shows (a white panel on a white page).
    property bool dimsBeneath: false
}
