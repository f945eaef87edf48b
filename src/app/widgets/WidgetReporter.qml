pragma ComponentBehavior: Bound
import QtQuick

// Reports, on a tap, where its content lies in the window (after any scrolling)
// and how large it is.
Item {
    id: root

    signal report(point position, size boxSize)

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    TapHandler {
        onTapped: {
            const box = holder.children.length > 0 ? holder.children[0] : holder
            const corner = box.mapToItem(null, 0, 0)
            root.report(Qt.point(corner.x, corner.y), Qt.size(box.width, box.height))
        }
    }
}
