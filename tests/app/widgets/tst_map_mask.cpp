#include "app/widgets/widget_test_host.h"
#include "platform/map/map_view.h"
#include "support/test_base.h"

#include <QElapsedTimer>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

class TstMapMask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void liftsHalfASecondAfterTheMapIsReady();
    void coversAMapThatIsAlreadyReadyForHalfASecond();
};

namespace {

const QByteArray page = R"(
Item {
    width: 390; height: 600
    MapView { id: map; objectName: "map" }
    MapMask { objectName: "mask"; anchors.fill: parent; map: map }
})";

// Milliseconds from `start` until the mask stopped covering the map.
qint64 liftedAfter(QQuickItem *mask, const QElapsedTimer &start)
{
    qint64 lifted = -1;
    QObject::connect(mask, &QQuickItem::visibleChanged, mask, [&] {
        if (!mask->isVisible() && lifted < 0)
            lifted = start.elapsed();
    });
    (void)QTest::qWaitFor([&] { return lifted >= 0; }, 3000);
    return lifted;
}

} // namespace

void TstMapMask::liftsHalfASecondAfterTheMapIsReady()
{
    WidgetTestHost host;
    QElapsedTimer sinceReady;
    QVERIFY(host.load(page, {390, 600}));
    auto *map = host.find<MapView>(u"map"_s);
    QQuickItem *mask = host.find(u"mask"_s);
    QVERIFY(map && mask);
    QTest::qWait(100);        // a time under test: not ready within it
    QVERIFY(!map->isReady()); // not before it has a size
    connect(map, &MapView::ready, map, [&] { sinceReady.start(); });
    QSignalSpy ready(map, &MapView::ready);
    map->setSize(QSizeF(390, 600));
    QVERIFY(ready.wait(5000));
    QVERIFY(mask->isVisible());

    const qint64 lifted = liftedAfter(mask, sinceReady);
    QVERIFY2(lifted >= 500, qPrintable(QString::number(lifted)));
    QVERIFY2(lifted < 1500, qPrintable(QString::number(lifted)));
    QCOMPARE(mask->property("lifted").toBool(), true);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

// A mask given a map that is ready already waits its half second from then.
void TstMapMask::coversAMapThatIsAlreadyReadyForHalfASecond()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(
Item {
    width: 390; height: 600
    MapView { id: map; objectName: "map"; anchors.fill: parent }
    MapMask { id: mask; objectName: "mask"; anchors.fill: parent }
})",
                      {390, 600}));
    auto *map = host.find<MapView>(u"map"_s);
    QTRY_VERIFY(map->isReady());
    QQuickItem *mask = host.find(u"mask"_s);
    QTest::qWait(600);          // a time under test: the mask stays this long
    QVERIFY(mask->isVisible()); // no map yet: it stays

    QElapsedTimer since;
    since.start();
    mask->setProperty("map", QVariant::fromValue(map));
    const qint64 lifted = liftedAfter(mask, since);
    QVERIFY2(lifted >= 500 && lifted < 1500, qPrintable(QString::number(lifted)));
}

STATION_TEST_MAIN(TstMapMask)
#include "tst_map_mask.moc"
