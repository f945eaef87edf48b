import QtQuick
import Station

// An order card's stamp for an order with an exception, at the card's top
// right. Built whatever the row: a reused card shows or hides it, and loads
// the picture only for a row that has one.
//
//     CardStamp { stamp: root.card.stamp; x: frame.width - 15 - width }
Image {
    // The stamp's asset name; empty for none.
    required property string stamp

    objectName: "abnormalStamp"
    visible: stamp !== ""
    width: 120
    height: 120
    sourceSize.width: 360
    sourceSize.height: 360
    source: stamp !== "" ? UIUtil.assetUrl(stamp) : ""
}
