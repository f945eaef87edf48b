/*
 * Loads the chip, progress, placeholder and tinted-icon QML widgets into a WidgetTestHost and
 * checks their texts, colours, sizes and some rendered pixels through named child items. Several
 * tests also require that the host logged no QML warnings.
 */
#include "app/widgets/status_tag.h"
#include "app/widgets/tinted_svg_icon.h"
#include "app/widgets/widget_test_host.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

class TstChips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusTagHasItsOwnTable_data();
    void statusTagHasItsOwnTable();
    void workTypeGradient();
    void powerChipAndButton_data();
    void powerChipAndButton();
    void cabinetAndLockChips();
    void emptyPlaceholder();
    void circularProgressFillsClockwise();
    void tintedIconTakesTheColour();
};

// StatusTag's table differs from UIUtil's: here code 0 is 0xFF767777 on 0xFFEDEFF3, and code 3 has
// 0xFF00A2FF text. The code is pasted into the QML source, so the absent row writes the literal
// undefined.
void TstChips::statusTagHasItsOwnTable_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRgb>("text");
    QTest::addColumn<QRgb>("background");
    QTest::newRow("0") << u"0"_s << u"休息中"_s << 0xFF767777u << 0xFFEDEFF3u;
    QTest::newRow("3") << u"3"_s << u"等待中"_s << 0xFF00A2FFu << 0xFFE9F9E7u;
    QTest::newRow("4") << u"4"_s << u"配送中"_s << 0xFF0855F2u << 0xFFE4F2FAu;
    QTest::newRow("7") << u"7"_s << QString() << 0xFF767777u << 0xFFE9F9E7u;
    QTest::newRow("absent") << u"undefined"_s << QString() << 0xFF767777u << 0xFFE9F9E7u;
}

void TstChips::statusTagHasItsOwnTable()
{
    QFETCH(QString, code);
    QFETCH(QString, label);
    QFETCH(QRgb, text);
    QFETCH(QRgb, background);
    WidgetTestHost host;
    QVERIFY(host.load("StatusTag { objectName: 'tag'; workingState: " + code.toUtf8() + " }"));
    auto *tag = host.find(u"tag"_s);
    auto *labelItem = host.find(u"statusTagText"_s);
    QCOMPARE(labelItem->property("text").toString(), label);
    QCOMPARE(labelItem->property("color").value<QColor>().rgba(), text);
    QCOMPARE(labelItem->property("font").value<QFont>().pixelSize(), 12);
    QCOMPARE(tag->property("color").value<QColor>().rgba(), background);
    // The border takes the same colour as the text.
    QCOMPARE(tag->property("border").value<QObject *>()->property("color").value<QColor>().rgba(), text);
    QVERIFY(host.warnings().isEmpty());
}

void TstChips::workTypeGradient()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Column {
        WorkTypeTag { objectName: "partTime"; isPartTime: true }
        WorkTypeTag { objectName: "absent" }
    })"));
    QCOMPARE(
        host.find(u"partTime"_s)->findChild<QQuickItem *>(u"workTypeText"_s)->property("text").toString(),
        u"兼职"_s);
    QCOMPARE(host.find(u"absent"_s)->findChild<QQuickItem *>(u"workTypeText"_s)->property("text").toString(),
             u"全职"_s);

    // The look: orange running down into a darker orange, white text. Sampled beside the rounded
    // corners (whose edges a GPU blends into what lies beneath) and left of the text.
    auto *chip = host.find(u"partTime"_s);
    const QImage image = host.window().grabWindow();
    const qreal x = chip->property("radius").toReal() + 1.5;
    const QPointF top = chip->mapToScene(QPointF(x, 0.5));
    const QPointF bottom = chip->mapToScene(QPointF(x, chip->height() - 1));
    const QColor topColor = image.pixelColor(top.toPoint());
    const QColor bottomColor = image.pixelColor(bottom.toPoint());
    // The expected ends are the 0xF3B33E and 0xEE7F31 that UIUtil::getWorkType gives for
    // part-time. Red must come within 12 and green within 16, and blue is not checked.
    QVERIFY2(qAbs(topColor.red() - 0xF3) < 12 && qAbs(topColor.green() - 0xB3) < 16,
             qPrintable(topColor.name()));
    QVERIFY2(qAbs(bottomColor.red() - 0xEE) < 12 && qAbs(bottomColor.green() - 0x7F) < 16,
             qPrintable(bottomColor.name()));
}

// Only the in-progress statuses 2 and 3 show the spinner, and in those the button repeats the chip
// text.
void TstChips::powerChipAndButton_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("chipText");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<bool>("spinner");
    QTest::newRow("Shutdown") << 0 << u"已关机"_s << u"开机"_s << false;
    QTest::newRow("StartupInProgress") << 2 << u"开机中"_s << u"开机中"_s << true;
    QTest::newRow("ShutdownInProgress") << 3 << u"关机中"_s << u"关机中"_s << true;
}

void TstChips::powerChipAndButton()
{
    QFETCH(int, status);
    QFETCH(QString, chipText);
    QFETCH(QString, buttonText);
    QFETCH(bool, spinner);
    WidgetTestHost host;
    QVERIFY(host.load("Column { PowerTag { objectName: 'chip'; status: " + QByteArray::number(status) +
                      " } PowerButtonContent { status: " + QByteArray::number(status) + " } }"));
    auto *chip = host.find(u"chip"_s);
    QCOMPARE(host.find(u"powerTagText"_s)->property("text").toString(), chipText);
    // The chip is 22 high and the button text is white in every row, whatever the text.
    QCOMPARE(chip->height(), 22.0);
    QCOMPARE(host.find(u"powerButtonText"_s)->property("text").toString(), buttonText);
    QCOMPARE(host.find(u"powerButtonText"_s)->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
    QCOMPARE(host.find(u"powerButtonSpinner"_s)->isVisible(), spinner);
    QVERIFY(host.warnings().isEmpty());
}

void TstChips::cabinetAndLockChips()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Column {
        CabinetTag { objectName: "open" }
        LockTag { objectName: "locked"; locked: true }
    })"));
    // A CabinetTag with nothing set shows the open state, on the same 0xFFFEE8E4 as UIUtil's open
    // cabinet. The locked LockTag uses UIUtil's locked text colour at an 11 px font.
    auto *open = host.find(u"open"_s);
    QCOMPARE(open->findChild<QQuickItem *>(u"cabinetTagText"_s)->property("text").toString(), u"打开"_s);
    QCOMPARE(open->property("color").value<QColor>().rgba(), 0xFFFEE8E4u);
    auto *locked = host.find(u"locked"_s);
    auto *lockText = locked->findChild<QQuickItem *>(u"lockTagText"_s);
    QCOMPARE(lockText->property("text").toString(), u"关"_s);
    QCOMPARE(lockText->property("color").value<QColor>().rgba(), 0xFF01B556u);
    QCOMPARE(lockText->property("font").value<QFont>().pixelSize(), 11);
}

// The photo viewer's progress: a ring filled clockwise from the top.
void TstChips::circularProgressFillsClockwise()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Rectangle {
        width: 40; height: 40; color: "black"
        CircularProgress { objectName: "ring"; x: 10; y: 10; value: 0.5 }
    })",
                      {40, 40}));
    // The ring is 20 wide at (10, 10), so window points (28, 20) and (12, 20) lie on its right and
    // left sides, level with its centre.
    QQuickItem *ring = host.find(u"ring"_s);
    QCOMPARE(ring->width(), 20.0);
    // Grabs the whole window on every call, so inside QTRY_VERIFY it keeps seeing fresh frames
    // until the expected pixel appears.
    const auto drawnAt = [&](int x, int y) {
        const QColor colour = host.window().grabWindow().pixelColor(x, y);
        return colour.blue() > 150; // the primary colour over black
    };
    // Half done: the right half of the ring, not the left.
    QTRY_VERIFY(drawnAt(28, 20));
    QVERIFY(!drawnAt(12, 20));
    // A full ring reaches the left side too, and at 0 the right side is cleared again.
    ring->setProperty("value", 1.0);
    QTRY_VERIFY(drawnAt(12, 20));
    ring->setProperty("value", 0.0);
    QTRY_VERIFY(!drawnAt(28, 20));
    QVERIFY(host.warnings().isEmpty());
}

void TstChips::emptyPlaceholder()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Column {
        EmptyWidget { objectName: "list" }
        EmptyWidget { objectName: "dispatch"; topSpace: 40 }
    })",
                      {390, 800}));
    auto *list = host.find(u"list"_s);
    auto *dispatch = host.find(u"dispatch"_s);
    auto *image = list->findChild<QQuickItem *>(u"emptyImage"_s);
    // With no topSpace the image sits 142.5 down; topSpace 40 moves it to 40.
    QCOMPARE(image->property("status").toInt(), 1); // Image.Ready: the asset is in the module
    QCOMPARE(image->mapToItem(list, QPointF()).y(), 142.5);
    QCOMPARE(dispatch->findChild<QQuickItem *>(u"emptyImage"_s)->mapToItem(dispatch, QPointF()).y(), 40.0);
    QCOMPARE(list->findChild<QQuickItem *>(u"emptyText"_s)->property("text").toString(), u"暂无数据"_s);
    QCOMPARE(list->width(), 390.0);
    // The height is the image offset plus fixed spans of 126.5, 37 and 23 and the text's own
    // height, so only the text height depends on fonts.
    QCOMPARE(list->height(),
             142.5 + 126.5 + 37 + list->findChild<QQuickItem *>(u"emptyText"_s)->height() + 23);
    // Polled, because the widget's opacity reaches 1.0 only after it is shown.
    QTRY_COMPARE(list->opacity(), 1.0);
    QVERIFY(host.warnings().isEmpty());
}

void TstChips::tintedIconTakesTheColour()
{
    QSvgRenderer renderer(u":/qt/qml/Station/app/assets/svg/arrow_forward_ios_rounded.svg"_s);
    QVERIFY(renderer.isValid());
    // Every fully opaque pixel must be exactly the tint, more than 20 of them must exist, and the
    // corner must stay transparent, so the tint recolours only the icon's drawn shape.
    const QImage image = TintedSvgIcon::render(renderer, QSize(32, 32), QColor(0xFF333333));
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255) {
                ++drawn;
                QCOMPARE(c.rgba(), 0xFF333333u);
            }
        }
    }
    QVERIFY(drawn > 20);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

    WidgetTestHost host;
    QVERIFY(host.load(R"(TintedSvgIcon {
        objectName: "icon"; height: 16; color: "#FFF44336"; source: "assets/svg/arrived.svg"
    })"));
    // Only the height is set, and an implicit width of 16 shows that the width follows it.
    auto *icon = host.find<TintedSvgIcon>(u"icon"_s);
    QVERIFY(icon->isValid());
    QCOMPARE(icon->implicitWidth(), 16.0);
}

STATION_TEST_MAIN(TstChips)
#include "tst_chips.moc"
