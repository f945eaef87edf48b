#include "app/widgets/widget_test_host.h"
#include "platform/device/safe_area.h"
#include "support/test_base.h"

using namespace Qt::StringLiterals;

class TstSnappingSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settlesAtItsFirstPosition();
    void dragSnapsAndStopsAtTheOuterPositions_data();
    void dragSnapsAndStopsAtTheOuterPositions();
    void cleanup();
    void stopsArePartsOfThePageAboveTheHomeIndicator_data();
    void stopsArePartsOfThePageAboveTheHomeIndicator();
    void contentDragsTheSheetThenScrollsItsList();
};

namespace {

const QByteArray page = R"(
Item {
    width: 400; height: 800
    SnappingSheet {
        objectName: "sheet"
        anchors.fill: parent
        positions: [0.4, 0.6, 0.85]
        curves: [{ type: Easing.OutExpo, duration: 100 }, { type: Easing.OutElastic, duration: 100 },
                 { type: Easing.OutBounce, duration: 100 }]
        initialCurve: ({ type: Easing.OutSine, duration: 50 })
        grabbingHeight: 60
        grabbing: Component { Rectangle { objectName: "grab"; color: "white" } }
        Rectangle { objectName: "content"; anchors.fill: parent; color: "grey" }
    }
})";

// Drags the grab area from its centre by `dy` points in a few steps and releases.
void dragBy(WidgetTestHost &host, QQuickItem *grab, int dy)
{
    QPoint at = host.centreOf(grab);
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, at);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(&host.window(), at + QPoint(0, dy * step / 10), 30);
    }
    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, at + QPoint(0, dy), 400);
}

// A page with a top bar and, under it, the sheet sharing its gesture with a list.
const QByteArray listPage = R"(
Item {
    id: page
    width: 400; height: 800
    property int taps: 0
    Rectangle { id: bar; width: parent.width; height: 100; color: "white" }
    MouseArea { objectName: "map"; property int presses: 0; y: 100; width: 400; height: 700; onPressed: presses++ }
    SnappingSheet {
        objectName: "sheet"
        y: 100; width: 400; height: 700
        positions: [0.45, 0.6]
        curves: [{ type: Easing.OutExpo, duration: 50 }, { type: Easing.OutExpo, duration: 50 }]
        initialCurve: ({ type: Easing.OutSine, duration: 50 })
        grabbingHeight: 60
        grabbing: Component { Rectangle { objectName: "grab"; color: "white" } }
        list: rows
        ListView {
            id: rows
            objectName: "rows"
            anchors.fill: parent
            boundsBehavior: Flickable.StopAtBounds
            // A fling stops at once: the test reads where the drag left the list.
            flickDeceleration: 100000
            model: 30
            delegate: Rectangle {
                required property int index
                objectName: "row" + index
                width: 400; height: 50; color: index % 2 ? "white" : "#eee"
                TapHandler { onTapped: page.taps++ }
            }
        }
    }
})";

bool near(qreal a, qreal b)
{
    return qAbs(a - b) < 0.01;
}

void dragFrom(WidgetTestHost &host, QPoint at, int dy)
{
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, at);
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(&host.window(), at + QPoint(0, dy * step / 20), 20);
    // A pause before letting go: a drag, not a flick.
    QTest::mouseMove(&host.window(), at + QPoint(0, dy), 300);
    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, at + QPoint(0, dy), 10);
}

} // namespace

void TstSnappingSheet::cleanup()
{
    SafeArea::instance()->setInsets({});
}

void TstSnappingSheet::stopsArePartsOfThePageAboveTheHomeIndicator_data()
{
    QTest::addColumn<qreal>("homeIndicator");
    QTest::newRow("no insets") << 0.0;
    QTest::newRow("a notched phone's home indicator") << 34.0;
}

// The sheet lies in the 700 points under the bar: its stops are parts of
// what of them shows above the home indicator, counted up from it, so that
// the page keeps the same share of its map above the highest whatever the
// phone's insets.
void TstSnappingSheet::stopsArePartsOfThePageAboveTheHomeIndicator()
{
    QFETCH(qreal, homeIndicator);
    SafeArea::instance()->setInsets(QMarginsF(0, 0, 0, homeIndicator));
    WidgetTestHost host;
    QVERIFY(host.load(listPage, {400, 800}));
    QQuickItem *sheet = host.find(u"sheet"_s);
    QTRY_COMPARE(sheet->property("extent").toReal(), 0.45);
    const qreal shown = 700 - homeIndicator;
    QVERIFY(near(sheet->property("sheetTop").toReal(), shown * (1 - 0.45)));
    // The content fills what shows between the grab area and the home indicator.
    QVERIFY(near(host.find(u"rows"_s)->height(), shown * 0.45 - 60));
    QVERIFY(QMetaObject::invokeMethod(sheet, "snapTo", Q_ARG(QVariant, 1), Q_ARG(QVariant, QVariant())));
    QTRY_COMPARE(sheet->property("extent").toReal(), 0.6);
    QVERIFY(near(sheet->property("sheetTop").toReal(), shown * (1 - 0.6)));
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

void TstSnappingSheet::contentDragsTheSheetThenScrollsItsList()
{
    WidgetTestHost host;
    QVERIFY(host.load(listPage, {400, 800}));
    QQuickItem *sheet = host.find(u"sheet"_s);
    QQuickItem *rows = host.find(u"rows"_s);
    QQuickItem *map = host.find(u"map"_s);
    QTRY_COMPARE(sheet->property("extent").toReal(), 0.45);
    const QPoint onRows(200, 700);

    // Up by 300 from the lower stop: 0.15 of the sheet's 700 points (105)
    // raises the sheet to its top stop, the rest scrolls the list.
    dragFrom(host, onRows, -300);
    QTRY_COMPARE(sheet->property("extent").toReal(), 0.6);
    QTRY_VERIFY(!rows->property("moving").toBool());
    QVERIFY(qAbs(rows->property("contentY").toReal() - 195) < 15);
    QCOMPARE(map->property("presses").toInt(), 0);

    // Down by 300: the list goes back to its start first, then the sheet
    // follows down and snaps to the lower stop.
    dragFrom(host, QPoint(200, 400), 300);
    QTRY_COMPARE(sheet->property("extent").toReal(), 0.45);
    QCOMPARE(rows->property("contentY").toReal(), 0.0);

    // A tap on a row is still the row's.
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, onRows);
    QTRY_COMPARE(host.root()->property("taps").toInt(), 1);
    QCOMPARE(sheet->property("extent").toReal(), 0.45);
    QCOMPARE(map->property("presses").toInt(), 0);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

void TstSnappingSheet::settlesAtItsFirstPosition()
{
    WidgetTestHost host;
    QVERIFY(host.load(page, {400, 800}));
    QQuickItem *sheet = host.find(u"sheet"_s);
    QTRY_COMPARE(sheet->property("extent").toReal(), 0.4);
    // The content fills what shows under the grab area.
    QTRY_COMPARE(host.find(u"content"_s)->height(), 800 * 0.4 - 60);
    QCOMPARE(sheet->property("contentTop").toReal(), 800 * 0.6 + 60);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

void TstSnappingSheet::dragSnapsAndStopsAtTheOuterPositions_data()
{
    QTest::addColumn<int>("dy");
    QTest::addColumn<qreal>("settled");
    QTest::newRow("a short slow drag up returns") << -40 << 0.4;
    QTest::newRow("up past half way to the next") << -120 << 0.6;
    QTest::newRow("up beyond the top stops there") << -700 << 0.85;
    QTest::newRow("down below the lowest stays") << 300 << 0.4;
}

void TstSnappingSheet::dragSnapsAndStopsAtTheOuterPositions()
{
    QFETCH(int, dy);
    QFETCH(qreal, settled);
    WidgetTestHost host;
    QVERIFY(host.load(page, {400, 800}));
    QQuickItem *sheet = host.find(u"sheet"_s);
    QTRY_COMPARE(sheet->property("extent").toReal(), 0.4);
    QSignalSpy snapped(sheet, SIGNAL(snapped(int)));
    dragBy(host, host.find(u"grab"_s), dy);
    QVERIFY(sheet->property("extent").toReal() <= 0.85 && sheet->property("extent").toReal() >= 0.4);
    QTRY_COMPARE(snapped.size(), 1);
    QTRY_COMPARE(sheet->property("extent").toReal(), settled);
}

STATION_TEST_MAIN(TstSnappingSheet)
#include "tst_snapping_sheet.moc"
