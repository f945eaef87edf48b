/*
 * Checks ShakeDetector's acceleration threshold, its debounce, its running shake count and its
 * start/stop, using readings fed by hand. The sensor is turned off and the clock is a lambda over
 * a local time, so each reading lands at an exact millisecond. A shake counts when the reading's
 * magnitude exceeds 2.7 g, no sooner than 500 ms after start() or after the last shake. The count
 * carries on while shakes are at most 3000 ms apart and restarts at 1 after a longer gap. Fixture
 * sets up a detector that is already past its start-up wait.
 */
#include "platform/device/shake_detector.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstShakeDetector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threshold_data();
    void threshold();
    void debounceAndCount();
    void stoppedDetectorIgnoresReadings();
};

namespace {
// Rows are written as multiples of the detector's own gravity constant, so they move with it.
constexpr double g = ShakeDetector::standardGravity;

struct Fixture
{
    // The clock lambda captures this, so a Fixture must stay where it was built: a copy's detector
    // would still read the original's now.
    qint64 now = 10'000;
    ShakeDetector detector;
    Fixture()
    {
        detector.setUseSensor(false);
        detector.setClock([this] { return now; });
        detector.start();
        // Moves 1000 ms past start(), beyond the 500 ms a first shake must wait, so threshold rows
        // test magnitude alone.
        now += 1000;
    }
};
} // namespace

void TstShakeDetector::threshold_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<bool>("shake");

    QTest::newRow("at rest") << 0.0 << 0.0 << g << false;
    QTest::newRow("just under 2.7 g is not enough") << 0.0 << 2.69 * g << 0.0 << false;
    QTest::newRow("just over 2.7 g on one axis") << 0.0 << 0.0 << 2.71 * g << true;
    // The magnitude is sqrt(3) × 1.6 g ≈ 2.77 g, over the threshold, although no single axis comes
    // near 2.7 g.
    QTest::newRow("over 2.7 g only over three axes") << 1.6 * g << 1.6 * g << 1.6 * g << true;
    QTest::newRow("negative readings count by magnitude") << -2.8 * g << 0.0 << 0.0 << true;
}

void TstShakeDetector::threshold()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(bool, shake);
    Fixture f;
    QSignalSpy shaken(&f.detector, &ShakeDetector::shaken);
    f.detector.feed(x, y, z);
    QCOMPARE(shaken.size(), shake ? 1 : 0);
}

void TstShakeDetector::debounceAndCount()
{
    qint64 now = 0;
    ShakeDetector detector;
    detector.setUseSensor(false);
    detector.setClock([&] { return now; });
    QSignalSpy shaken(&detector, &ShakeDetector::shaken);
    // 3 g along x is well over the threshold, so only timing decides whether it counts.
    const auto shake = [&] { detector.feed(3 * g, 0, 0); };

    detector.start();
    now = 499;
    shake();
    QCOMPARE(shaken.size(), 0); // too soon after the start

    now = 500;
    shake();
    QCOMPARE(shaken.size(), 1);
    // The signal's first argument is the running shake count.
    QCOMPARE(shaken.last().at(0).toInt(), 1);

    now = 999;
    // 999 is 499 ms after the shake at 500, one millisecond short of the debounce.
    shake();
    QCOMPARE(shaken.size(), 1); // within the debounce of the last shake

    now = 1000;
    shake();
    QCOMPARE(shaken.size(), 2);
    QCOMPARE(shaken.last().at(0).toInt(), 2);

    now = 4000; // exactly 3000 ms later: the count goes on
    shake();
    QCOMPARE(shaken.last().at(0).toInt(), 3);

    now = 7001; // more than 3000 ms of quiet: the count starts again
    shake();
    QCOMPARE(shaken.size(), 4);
    QCOMPARE(shaken.last().at(0).toInt(), 1);
}

void TstShakeDetector::stoppedDetectorIgnoresReadings()
{
    Fixture f;
    QSignalSpy shaken(&f.detector, &ShakeDetector::shaken);
    f.detector.stop();
    QVERIFY(!f.detector.isListening());
    // Even a reading well over the threshold is ignored while the detector is not listening.
    f.detector.feed(3 * g, 0, 0);
    QCOMPARE(shaken.size(), 0);

    // Starting again restarts the debounce time.
    f.detector.start();
    // This reading arrives at the same instant as the new start(), inside the fresh 500 ms wait.
    f.detector.feed(3 * g, 0, 0);
    QCOMPARE(shaken.size(), 0);
    f.now += 500;
    f.detector.feed(3 * g, 0, 0);
    QCOMPARE(shaken.size(), 1);
}

STATION_TEST_MAIN(TstShakeDetector)
#include "tst_shake_detector.moc"
