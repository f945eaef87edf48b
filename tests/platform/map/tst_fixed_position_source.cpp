/*
 * Tests that the fixed position source reads a latitude and longitude pair from
 * STATION_DESKTOP_POSITION and reports it only once started. Each environment row sets or unsets
 * the variable, asks fromEnvironment for a value, then clears it so the next row starts from its
 * own setting.
 */
#include "platform/map/fixed_position_source.h"
#include "support/test_base.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstFixedPositionSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheEnvironment_data();
    void readsTheEnvironment();
    void reportsOnceStarted();
};

void TstFixedPositionSource::readsTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("station") << "39.99641,116.47093"_ba << true;
    QTest::newRow("blanks") << " 39.9 , 116.4 "_ba << true;
    QTest::newRow("one number") << "39.9"_ba << false;
    QTest::newRow("latitude out of range") << "91,116"_ba << false;
    QTest::newRow("not numbers") << "a,b"_ba << false;
    // A null array stands for the variable being absent; the test unsets it for this row rather
    // than setting it.
    QTest::newRow("unset") << QByteArray() << false;
}

void TstFixedPositionSource::readsTheEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, valid);
    if (value.isNull())
        qunsetenv("STATION_DESKTOP_POSITION");
    else
        qputenv("STATION_DESKTOP_POSITION", value);
    QCOMPARE(FixedPositionSource::fromEnvironment().has_value(), valid);
    qunsetenv("STATION_DESKTOP_POSITION");
}

void TstFixedPositionSource::reportsOnceStarted()
{
    FixedPositionSource source(LatLng{39.9, 116.4});
    QSignalSpy updates(&source, &PositionSource::positionUpdated);
    // A short wait before start, so a source that reported on construction would show up here.
    QTest::qWait(20);
    QCOMPARE(updates.size(), 0);
    source.start();
    QVERIFY(updates.wait());
    QCOMPARE(updates.first().first().value<MapLocation>().position.latitude, 39.9);

    // A source built with no position never reports, even after start.
    FixedPositionSource nowhere(std::nullopt);
    QSignalSpy none(&nowhere, &PositionSource::positionUpdated);
    nowhere.start();
    QVERIFY(!none.wait(100));
}

STATION_TEST_MAIN(TstFixedPositionSource)
#include "tst_fixed_position_source.moc"
