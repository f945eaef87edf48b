/*
 * Checks VersionUtil::compare on dotted versions. Parts compare as numbers, a missing part counts
 * as 0, and a part that is not a number ends the comparison with the result so far. Each row is
 * also run reversed and through isNewer.
 */
#include "app/utils/version_util.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstVersionUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("equal") << u"1.2.3.45"_s << u"1.2.3.45"_s << 0;
        QTest::newRow("numeric, not textual") << u"1.2.10"_s << u"1.2.9"_s << 1;
        QTest::newRow("older") << u"1.0.9.1"_s << u"1.1.0.1"_s << -1;
        QTest::newRow("build number decides") << u"1.2.3.46"_s << u"1.2.3.45"_s << 1;
        QTest::newRow("missing part is 0") << u"1.2"_s << u"1.2.0"_s << 0;
        QTest::newRow("longer is newer") << u"1.2.0.1"_s << u"1.2"_s << 1;
        // For 1.x.9 against 1 the first parts tie and x stops the walk, so the trailing 9 is never
        // read.
        QTest::newRow("garbage stops the comparison") << u"1.x.9"_s << u"1"_s << 0;
        QTest::newRow("empty") << QString() << u"0.1"_s << -1;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(VersionUtil::compare(a, b), expected);
        QCOMPARE(VersionUtil::compare(b, a), -expected);
        QCOMPARE(VersionUtil::isNewer(a, b), expected > 0);
    }
};

STATION_TEST_MAIN(TstVersionUtil)
#include "tst_version_util.moc"
