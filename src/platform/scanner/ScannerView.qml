pragma ComponentBehavior: Bound
import QtQuick
import QtMultimedia
import Station

// The camera preview of a BarcodeScanner: the frames cover the item, and the
// scanner reads codes in the square of `scanner.scanSize` at its centre. The
// camera runs while the view exists and is visible.
Item {
    id: root

    property BarcodeScanner scanner

    readonly property bool running: root.scanner !== null && root.visible

    function attach(): void {
        if (attached.scanner && attached.scanner !== root.scanner)
            root.release(attached.scanner);
        attached.scanner = root.scanner;
        if (!root.scanner)
            return;
        root.scanner.videoSink = output.videoSink;
        root.scanner.viewSize = Qt.size(root.width, root.height);
        root.scanner.active = root.running;
    }

    function release(scanner: BarcodeScanner): void {
        scanner.active = false;
        scanner.videoSink = null;
    }

    onScannerChanged: root.attach()
    onRunningChanged: if (root.scanner) root.scanner.active = root.running
    onWidthChanged: if (root.scanner) root.scanner.viewSize = Qt.size(root.width, root.height)
    onHeightChanged: if (root.scanner) root.scanner.viewSize = Qt.size(root.width, root.height)
    Component.onCompleted: root.attach()
    Component.onDestruction: if (attached.scanner) root.release(attached.scanner)

    QtObject {
        id: attached
        property BarcodeScanner scanner: null
    }

    VideoOutput {
        id: output
        objectName: "scannerPreview"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }
}
