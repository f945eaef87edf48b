#include "app/widgets/widget_test_host.h"
#include "support/test_base.h"

using namespace Qt::StringLiterals;

class TstSnappingSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settlesAtItsFirstPosition();
    void dragSnapsAndStopsAtTheOuterPositions_data();
    void dragSnapsAndStopsAtTheOuterPositions();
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

} // namespace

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
