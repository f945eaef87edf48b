/*
 * Exercises UIUtil. Sizes are scaled from a 375-wide design by the portrait (shorter) width of the
 * app window or, without one, of the primary screen. Tables turn work-state, work-type, power,
 * cabinet and lock values into labels and colours, paths are mapped into resources, and numbered
 * marker PNGs are rendered. Pure helpers that take the width or code explicitly are tested by
 * table rows, and the wrappers that read the screen or window are checked against those helpers.
 */
#include "app/utils/ui_util.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstUIUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaling_data();
    void scaling();
    void screenWidthIsThePortraitWidth();
    void scalingReadsTheAppWindow_data();
    void scalingReadsTheAppWindow();
    void workStateTable_data();
    void workStateTable();
    void elapsedTimeShownOnlyForAStartTime_data();
    void elapsedTimeShownOnlyForAStartTime();
    void workType_data();
    void workType();
    void powerTable_data();
    void powerTable();
    void cabinetAndLockChips();
    void assetPaths();
    void markerSizeAndTextPosition_data();
    void markerSizeAndTextPosition();

private:
    // Holds the icon file written by the marker test; the directory and its files are removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
};

void TstUIUtil::scaling_data()
{
    QTest::addColumn<qreal>("screenWidth");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<qreal>("realSize");
    QTest::addColumn<qreal>("scaleWithMax");

    QTest::newRow("design width") << 375.0 << 10.0 << 10.0 << 10.0;
    QTest::newRow("390 enlarges, max keeps") << 390.0 << 10.0 << 10.4 << 10.0;
    QTest::newRow("320 shrinks both") << 320.0 << 10.0 << 8.533333 << 8.533333;
    QTest::newRow("480 capped at 1.2") << 480.0 << 10.0 << 12.0 << 10.0;
    QTest::newRow("exactly 1.2") << 450.0 << 10.0 << 12.0 << 10.0;
    QTest::newRow("zero size") << 320.0 << 0.0 << 0.0 << 0.0;
}

void TstUIUtil::scaling()
{
    QFETCH(qreal, screenWidth);
    QFETCH(qreal, size);
    QFETCH(qreal, realSize);
    QFETCH(qreal, scaleWithMax);
    QVERIFY(qAbs(UIUtil::realSizeFor(size, screenWidth) - realSize) < 1e-5);
    QVERIFY(qAbs(UIUtil::scaleWithMaxSizeFor(size, screenWidth) - scaleWithMax) < 1e-5);
}

void TstUIUtil::screenWidthIsThePortraitWidth()
{
    // A first use in landscape must not take the long side.
    QCOMPARE(UIUtil::portraitWidthOf(QSizeF(844, 390)), 390.0);
    QCOMPARE(UIUtil::portraitWidthOf(QSizeF(390, 844)), 390.0);
    // Without an app window the width comes from the primary screen's shorter side, and the two
    // getters equal the pure helpers fed that width.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(UIUtil::screenWidth(), qreal(qMin(screen.width(), screen.height())));
    QCOMPARE(UIUtil::getRealSize(10), UIUtil::realSizeFor(10, UIUtil::screenWidth()));
    QCOMPARE(UIUtil::getScaleWithMaxSize(10), UIUtil::scaleWithMaxSizeFor(10, UIUtil::screenWidth()));
}

void TstUIUtil::scalingReadsTheAppWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<qreal>("width");
    // The offscreen screen is wider than a phone: its width would scale 1.2 times.
    QTest::newRow("phone window") << QSize(390, 844) << 390.0;
    QTest::newRow("turned to landscape") << QSize(844, 390) << 390.0;
    QTest::newRow("narrow phone") << QSize(320, 568) << 320.0;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // An invalid QSize leaves the window unresized, and the row expects the screen's shorter side
    // rather than any window size.
    QTest::newRow("not sized yet") << QSize() << qreal(qMin(screen.width(), screen.height()));
}

void TstUIUtil::scalingReadsTheAppWindow()
{
    QFETCH(QSize, window);
    QFETCH(qreal, width);
    // Precondition: the screen's short side must exceed every window width in the rows, or a
    // window reading could not be told apart from a screen reading.
    QVERIFY(qMin(QGuiApplication::primaryScreen()->size().width(),
                 QGuiApplication::primaryScreen()->size().height()) > 390);
    {
        QWindow appWindow;
        if (window.isValid())
            appWindow.resize(window);
        UIUtil::setAppWindow(&appWindow);
        QCOMPARE(UIUtil::screenWidth(), width);
        // Both wrappers must use the window's width. A 320 window gives 10 × 0.8533 for the first
        // and 100 × 0.8533 for the second, while a 390 window gives 10.4 and 100.
        QVERIFY(qAbs(UIUtil::getRealSize(10) - 10 * qMin(width / UIUtil::designWidth, 1.2)) < 1e-9);
        QVERIFY(qAbs(UIUtil::getScaleWithMaxSize(100) - 100 * qMin(width / UIUtil::designWidth, 1.0)) < 1e-9);
    }
    // A destroyed window is not read.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(UIUtil::screenWidth(), qreal(qMin(screen.width(), screen.height())));
}

// Codes 0 to 6 each have a label, a text colour and a background colour. A code counts only when
// it holds a whole number, whether int, qint64 or a double like 3.0. Anything else, including 7,
// -1, a null or empty QVariant, 2.5 or the string "4", gets an empty label and the grey 0xFF767777
// on 0xFFE9F9E7 fallback.
void TstUIUtil::workStateTable_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRgb>("text");
    QTest::addColumn<QRgb>("background");

    QTest::newRow("0 resting") << QVariant(0) << u"休息中"_s << 0xFF98989Au << 0xFFECEEF0u;
    QTest::newRow("1 working") << QVariant(1) << u"工作中"_s << 0xFF00B260u << 0xFFE9F9E7u;
    QTest::newRow("2 queueing") << QVariant(2) << u"排队中"_s << 0xFFFF2400u << 0xFFFFEDE7u;
    QTest::newRow("3 waiting") << QVariant(3) << u"等待中"_s << 0xFFDE4825u << 0xFFFEE8E4u;
    QTest::newRow("4 delivering") << QVariant(4) << u"配送中"_s << 0xFF0855F2u << 0xFFE4F2FAu;
    QTest::newRow("5 returning") << QVariant(5) << u"返程中"_s << 0xFFFB7600u << 0xFFFBF0E7u;
    QTest::newRow("6 dispatching") << QVariant(6) << u"派单中"_s << 0xFF00A2FFu << 0xFFE9F9E7u;
    QTest::newRow("64-bit code from a record")
        << QVariant(qint64(4)) << u"配送中"_s << 0xFF0855F2u << 0xFFE4F2FAu;
    QTest::newRow("whole QML number") << QVariant(3.0) << u"等待中"_s << 0xFFDE4825u << 0xFFFEE8E4u;
    QTest::newRow("7 unknown") << QVariant(7) << QString() << 0xFF767777u << 0xFFE9F9E7u;
    QTest::newRow("negative") << QVariant(-1) << QString() << 0xFF767777u << 0xFFE9F9E7u;
    QTest::newRow("absent") << QVariant() << QString() << 0xFF767777u << 0xFFE9F9E7u;
    QTest::newRow("null") << QVariant::fromValue(nullptr) << QString() << 0xFF767777u << 0xFFE9F9E7u;
    QTest::newRow("fraction") << QVariant(2.5) << QString() << 0xFF767777u << 0xFFE9F9E7u;
    QTest::newRow("text") << QVariant(u"4"_s) << QString() << 0xFF767777u << 0xFFE9F9E7u;
}

void TstUIUtil::workStateTable()
{
    QFETCH(QVariant, code);
    QFETCH(QString, label);
    QFETCH(QRgb, text);
    QFETCH(QRgb, background);
    QCOMPARE(UIUtil::workStateLabel(code), label);
    QCOMPARE(UIUtil::getDisplayTextColor(code).rgba(), text);
    QCOMPARE(UIUtil::getDisplayBgColor(code).rgba(), background);
}

// Elapsed time shows only for a non-zero start time. An empty QVariant and 0 both hide it, and a
// double from QML counts the same as a qint64.
void TstUIUtil::elapsedTimeShownOnlyForAStartTime_data()
{
    QTest::addColumn<QVariant>("startTime");
    QTest::addColumn<bool>("shown");
    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("zero") << QVariant(qint64(0)) << false;
    QTest::newRow("a time") << QVariant(qint64(1700000000)) << true;
    QTest::newRow("a QML number") << QVariant(1700000000.0) << true;
}

void TstUIUtil::elapsedTimeShownOnlyForAStartTime()
{
    QFETCH(QVariant, startTime);
    QFETCH(bool, shown);
    QCOMPARE(UIUtil::showsElapsedTime(startTime), shown);
}

// true selects the part-time chip with its orange gradient; false and an empty QVariant both give
// the full-time blue one.
void TstUIUtil::workType_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("top");
    QTest::addColumn<QRgb>("bottom");
    QTest::newRow("part-time") << QVariant(true) << u"兼职"_s << 0xFFF3B33Eu << 0xFFEE7F31u;
    QTest::newRow("full-time") << QVariant(false) << u"全职"_s << 0xFF56BCF9u << 0xFF0855F2u;
    QTest::newRow("absent is full-time") << QVariant() << u"全职"_s << 0xFF56BCF9u << 0xFF0855F2u;
}

void TstUIUtil::workType()
{
    QFETCH(QVariant, flag);
    QFETCH(QString, text);
    QFETCH(QRgb, top);
    QFETCH(QRgb, bottom);
    const WorkTypeStyle chip = UIUtil::getWorkType(flag);
    QCOMPARE(chip.text, text);
    QCOMPARE(chip.gradientTop.rgba(), top);
    QCOMPARE(chip.gradientBottom.rgba(), bottom);
}

// Per power status, the texts are {chip text, button text} and the colours are {chip text, chip
// background, button background}. Only the in-progress statuses 2 and 3 report switching, and
// their button repeats the chip text. Status 4 lies outside the table and yields empty strings and
// colours whose rgba is 0.
void TstUIUtil::powerTable_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<QRgb>>("colors");
    QTest::addColumn<bool>("switching");

    QTest::newRow("Shutdown") << 0 << QStringList{u"已关机"_s, u"开机"_s}
                              << QList<QRgb>{0xFFF13603, 0xFFFEE8E4, 0xFF0057FB} << false;
    QTest::newRow("Startup") << 1 << QStringList{u"已开机"_s, u"关机"_s}
                             << QList<QRgb>{0xFF0057FB, 0xFFE0ECFF, 0xFFF13603} << false;
    QTest::newRow("StartupInProgress") << 2 << QStringList{u"开机中"_s, u"开机中"_s}
                                       << QList<QRgb>{0xFF0057FB, 0xFFE0ECFF, 0xFF0057FB} << true;
    QTest::newRow("ShutdownInProgress") << 3 << QStringList{u"关机中"_s, u"关机中"_s}
                                        << QList<QRgb>{0xFFF13603, 0xFFFEE8E4, 0xFFF13603} << true;
    QTest::newRow("outside the table")
        << 4 << QStringList{QString(), QString()} << QList<QRgb>{0, 0, 0} << false;
}

void TstUIUtil::powerTable()
{
    QFETCH(int, status);
    QFETCH(QStringList, texts);
    QFETCH(QList<QRgb>, colors);
    QFETCH(bool, switching);
    QCOMPARE(UIUtil::getTextsWithOpenStatus(status), texts);
    const PowerColors style = UIUtil::getColorsWithOpenStatus(status);
    const QList<QColor> got{style.chipText, style.chipBackground, style.buttonBackground};
    // The size check keeps the index loop from running past either list.
    QCOMPARE(got.size(), colors.size());
    for (int i = 0; i < colors.size(); ++i)
        QCOMPARE(got.at(i).rgba(), colors.at(i));
    QCOMPARE(UIUtil::isPowerSwitching(status), switching);
}

void TstUIUtil::cabinetAndLockChips()
{
    const auto check = [](const ChipStyle &chip, const QString &text, QRgb fg, QRgb bg) {
        QCOMPARE(chip.text, text);
        QCOMPARE(chip.textColor.rgba(), fg);
        QCOMPARE(chip.bgColor.rgba(), bg);
    };
    // Each tag has its own colours: the locked tag's green 0xFF01B556 is close to, but not equal
    // to, the closed cabinet's 0xFF02B555.
    check(UIUtil::getCabinetTag(true), u"关闭"_s, 0xFF02B555, 0xFFE9F8E7);
    check(UIUtil::getCabinetTag(false), u"打开"_s, 0xFFF13603, 0xFFFEE8E4);
    check(UIUtil::getLockTag(true), u"关"_s, 0xFF01B556, 0xFFECF8E8);
    check(UIUtil::getLockTag(false), u"开"_s, 0xFFF13604, 0xFFFAE9E5);
}

// A relative path goes under the Station module's qrc prefix, and assetUrl gives the same path as
// a qrc: URL. A qrc: path becomes a plain :/ path, and an absolute file path is returned
// unchanged.
void TstUIUtil::assetPaths()
{
    QCOMPARE(UIUtil::assetPath(u"assets/svg/arrived.svg"_s),
             u":/qt/qml/Station/app/assets/svg/arrived.svg"_s);
    QCOMPARE(UIUtil::assetUrl(u"assets/svg/arrived.svg"_s),
             QUrl(u"qrc:/qt/qml/Station/app/assets/svg/arrived.svg"_s));
    QCOMPARE(UIUtil::assetPath(u"qrc:/x/y.png"_s), u":/x/y.png"_s);
    QCOMPARE(UIUtil::assetPath(u"/tmp/y.png"_s), u"/tmp/y.png"_s);
}

// The marker side is 30 × ratio and the text origin's y is 5 × ratio. Its x is side / 3.3 for 9
// (30 / 3.3 ≈ 9.09 at 1x), but a fixed 5.0 for 12 at every ratio.
void TstUIUtil::markerSizeAndTextPosition_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("textX");
    QTest::addColumn<qreal>("textY");

    QTest::newRow("9 at 1x") << 1.0 << 9 << 30 << 30 / 3.3 << 5.0;
    QTest::newRow("9 at 2x") << 2.0 << 9 << 60 << 60 / 3.3 << 10.0;
    QTest::newRow("9 at 3x") << 3.0 << 9 << 90 << 90 / 3.3 << 15.0;
    QTest::newRow("12 at 1x") << 1.0 << 12 << 30 << 5.0 << 5.0;
    QTest::newRow("12 at 2x") << 2.0 << 12 << 60 << 5.0 << 10.0;
    QTest::newRow("12 at 3x") << 3.0 << 12 << 90 << 5.0 << 15.0;
}

void TstUIUtil::markerSizeAndTextPosition()
{
    QFETCH(qreal, ratio);
    QFETCH(int, number);
    QFETCH(int, side);
    QFETCH(qreal, textX);
    QFETCH(qreal, textY);

    const QPointF origin = UIUtil::markerTextOrigin(number, 30, ratio);
    QVERIFY(qAbs(origin.x() - textX) < 1e-9);
    QVERIFY(qAbs(origin.y() - textY) < 1e-9);

    // A blue square icon; the number is drawn in pure red over it.
    QVERIFY(m_dir.isValid());
    const QString icon = m_dir.filePath(u"pin.svg"_s);
    QFile file(icon);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#0000ff"/></svg>)");
    file.close();

    // The PNG is side × side with the icon filling it, so its corner pixel is the icon's blue.
    const QByteArray png = UIUtil::generatePng(icon, QColor(0xFF, 0, 0), number, 30, ratio);
    QVERIFY(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(side, side));
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0xFF));

    // Starting at side means a marker with no red pixel fails the left bound: 30 is far past 9.09
    // + 3.5 at 1x.
    int left = side, top = side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb p = image.pixel(x, y);
            // Red above 160 with blue below 100 catches anti-aliased glyph edges blended into the
            // blue icon, while pure icon pixels are skipped.
            if (qRed(p) > 160 && qBlue(p) < 100) {
                left = qMin(left, x);
                top = qMin(top, y);
            }
        }
    }
    // Glyphs start a little right of and below the text box's corner.
    const qreal font = 14 * ratio;
    // The tolerances grow with the 14 × ratio font: at 2x the first red column may lie up to 7 px
    // right of the origin, and the first red row up to 16.8 px below it.
    QVERIFY2(left >= int(textX) && left <= textX + 0.25 * font, qPrintable(u"left %1"_s.arg(left)));
    QVERIFY2(top >= int(textY) && top <= textY + 0.6 * font, qPrintable(u"top %1"_s.arg(top)));
}

STATION_TEST_MAIN(TstUIUtil)
#include "tst_ui_util.moc"
