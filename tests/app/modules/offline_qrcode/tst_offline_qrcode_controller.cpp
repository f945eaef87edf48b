/*
 * Checks how OfflineQrcodeController builds the cabinet-open code and its caption from a cabinet
 * value, a box number and the time. Each data row runs through an OfflineQrPage, whose controller
 * reads time from a field the test sets rather than from the wall clock. setClock and
 * setCabinetValue come before start, so start already sees both. The other cases check the box
 * number start picks, and that an open page moves to a new day without any setter and emits
 * contentChanged once.
 */
#include "app/modules/offline_qrcode/controllers/offline_qrcode_controller.h"
#include "support/test_base.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Parses a local date-time with milliseconds into epoch milliseconds, so each row can name its day
// in local time.
qint64 offlineAt(const QString &localTime)
{
    return QDateTime::fromString(localTime, u"yyyy-MM-dd HH:mm:ss.zzz"_s).toMSecsSinceEpoch();
}

// A started controller on a clock the test sets.
struct OfflineQrPage
{
    OfflineQrPage(const QString &value, const QString &localTime) : now(offlineAt(localTime))
    {
        // The lambda reads now through this on every call, so a later assignment to page.now is
        // the next time the controller sees.
        controller.setClock([this] { return now; });
        controller.setCabinetValue(value);
        controller.start();
    }

    qint64 now;
    OfflineQrcodeController controller;
};

} // namespace

// The offline cabinet-open code's content, as the cabinets check it.
class TstOfflineQrcodeController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void content_data();
    void content();
    void opensWithBoxOne();
    void dayPartFollowsTheDate();
};

void TstOfflineQrcodeController::content_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("caption");

    const QString may1 = u"2023-05-01 09:30:00.000"_s;
    // The content is the day code followed by the box number minus one: box 1 ends in 0 and box 12
    // in 11, and "01" parses as 1.
    QTest::newRow("box 1") << u"123456"_s << may1 << u"1"_s << u"cabinet_openfc0f78b10"_s
                           << u"1号货箱开箱码"_s;
    QTest::newRow("box 12") << u"123456"_s << may1 << u"12"_s << u"cabinet_openfc0f78b111"_s
                            << u"12号货箱开箱码"_s;
    QTest::newRow("01 is box 1") << u"123456"_s << may1 << u"01"_s << u"cabinet_openfc0f78b10"_s
                                 << u"01号货箱开箱码"_s;
    // Box 0 and "00" still give a code, ending in -1.
    QTest::newRow("box 0") << u"123456"_s << may1 << u"0"_s << u"cabinet_openfc0f78b1-1"_s
                           << u"0号货箱开箱码"_s;
    QTest::newRow("00") << u"123456"_s << may1 << u"00"_s << u"cabinet_openfc0f78b1-1"_s
                        << u"00号货箱开箱码"_s;
    // Same value and box one day later: only the eight characters after the prefix change.
    QTest::newRow("the next day") << u"123456"_s << u"2023-05-02 00:00:00.000"_s << u"1"_s
                                  << u"cabinet_opende3311cd0"_s << u"1号货箱开箱码"_s;
    QTest::newRow("another value, last of the year") << u"000000"_s << u"2023-12-31 23:59:59.999"_s << u"1"_s
                                                     << u"cabinet_openf26cc53e0"_s << u"1号货箱开箱码"_s;
    // Empty text shows the prompt, while text that is not a whole number, such as "." or "1.",
    // gives empty content with the text echoed in the caption.
    QTest::newRow("empty") << u"123456"_s << may1 << u""_s << u""_s << u"请输入货箱号生成开箱码"_s;
    QTest::newRow("a dot") << u"123456"_s << may1 << u"."_s << u""_s << u".号货箱开箱码"_s;
    QTest::newRow("digit and dot") << u"123456"_s << may1 << u"1."_s << u""_s << u"1.号货箱开箱码"_s;
    // Without a cabinet value the content is empty whatever the box, and the caption is the hint.
    QTest::newRow("no cabinet value: the hint") << u""_s << may1 << u"1"_s << u""_s << u"未配置货箱密码"_s;
}

void TstOfflineQrcodeController::content()
{
    QFETCH(QString, value);
    QFETCH(QString, time);
    QFETCH(QString, box);
    QFETCH(QString, content);
    QFETCH(QString, caption);

    OfflineQrPage page(value, time);
    // Each row has a fresh page, so the box number that start picks is replaced before the check.
    page.controller.setBoxNumber(box);
    QCOMPARE(page.controller.content(), content);
    QCOMPARE(page.controller.caption(), caption);
}

void TstOfflineQrcodeController::opensWithBoxOne()
{
    OfflineQrcodeController controller;
    controller.setCabinetValue(u"123456"_s);
    // Before start there is no content, even with a value set.
    QCOMPARE(controller.content(), QString());
    controller.start();
    QCOMPARE(controller.boxNumber(), u"1"_s);
    // No clock is set here, so the expected day code uses the real time.
    QCOMPARE(controller.content(),
             OfflineQrcodeController::dayCodeFor(QDateTime::currentMSecsSinceEpoch(), u"123456"_s) + u"0"_s);
    QVERIFY(controller.content().startsWith(u"cabinet_open"_s));
    // 12 prefix characters, 8 day characters and the one-digit suffix "0" make 21.
    QCOMPARE(controller.content().size(), 21);
}

void TstOfflineQrcodeController::dayPartFollowsTheDate()
{
    // 120 ms before midnight, box 12 gives the May 1 code with suffix 11.
    OfflineQrPage page(u"123456"_s, u"2023-05-01 23:59:59.880"_s);
    page.controller.setBoxNumber(u"12"_s);
    QCOMPARE(page.controller.content(), u"cabinet_openfc0f78b111"_s);
    // The spy is made after the first check, so it counts only the midnight change.
    QSignalSpy changed(&page.controller, &OfflineQrcodeController::contentChanged);

    // The clock passes midnight while the page stays open.
    page.now = offlineAt(u"2023-05-02 00:00:00.010"_s);
    // No setter is called: the content must change on its own within the two-second wait.
    QTRY_COMPARE_WITH_TIMEOUT(page.controller.content(), u"cabinet_opende3311cd11"_s, 2000);
    // One emission, since only the day part changed.
    QCOMPARE(changed.size(), 1);
}

STATION_TEST_MAIN(TstOfflineQrcodeController)
#include "tst_offline_qrcode_controller.moc"
