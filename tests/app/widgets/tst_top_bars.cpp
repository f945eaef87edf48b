/*
 * Pushes each listed page onto a phone-sized stack window over a signed-in app and checks that its
 * top bar's leading control has the same geometry everywhere. Each data row names a page, the
 * navigation arguments it needs, and the objectName of its leading target. The test function
 * clears the stack to Home, pushes the page, waits for the target to appear and for the page to
 * rest, then compares the target's size, its icon's size and source, and its scene position.
 */
#include "app/navigation/page.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Every page's top bar is the one bar: the same row under the inset, the same
// 30-point leading icon in a 48-point target, whatever the page.
class TstTopBars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneBarOnEveryPage_data();
    void oneBarOnEveryPage();
};

void TstTopBars::oneBarOnEveryPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("leading");
    QTest::newRow("scan") << int(Page::CodeScan) << QVariantMap{} << u"backArrow"_s;
    QTest::newRow("code") << int(Page::CodeTake) << QVariantMap{{u"modeIndex"_s, 0}} << u"backArrow"_s;
    QTest::newRow("rankings") << int(Page::RankingData) << QVariantMap{} << u"backArrow"_s;
    QTest::newRow("offline QR") << int(Page::OfflineQrcode) << QVariantMap{} << u"backArrow"_s;
    QTest::newRow("board") << int(Page::RealTimeOrders)
                           << QVariantMap{{u"status"_s, 0}, {u"title"_s, u"待处理订单"_s}} << u"backArrow"_s;
    QTest::newRow("order detail") << int(Page::OrderDetail) << QVariantMap{} << u"topBarLeading"_s;
    // The main tab's leading target holds a settings icon while the other rows expect the back
    // arrow; the source check below picks the file name from this column.
    QTest::newRow("main tab") << int(Page::MainTab) << QVariantMap{} << u"settingsIcon"_s;
}

void TstTopBars::oneBarOnEveryPage()
{
    QFETCH(int, page);
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, leading);
    TestApp app;
    app.signIn(7, u"tok"_s);
    StackWindow stack(390, 844);
    QVERIFY(stack.isReady());
    // The page under test is always pushed on top of Home, never shown as the first page.
    stack.navigator.offAll(Page::Home, {}, false);
    const int id = stack.navigator.to(static_cast<Page>(page), arguments);
    QTRY_VERIFY(stack.findIn(id, leading));
    // The target can be found while a transition is still moving it, so its geometry is compared
    // only once the page has come to rest.
    QVERIFY(stack.waitResting(id));
    QQuickItem *target = stack.findIn(id, leading);
    QVERIFY(target->isVisible());
    QCOMPARE(target->size(), QSizeF(48, 56));
    QQuickItem *icon = target->childItems().value(0);
    QVERIFY(icon);
    QCOMPARE(icon->size(), QSizeF(30, 30));
    QVERIFY(icon->property("source").toString().endsWith(
        leading == u"settingsIcon"_s ? u"settings.svg"_s : u"arrow_back_ios.svg"_s));
    // The bar lies at the top of the page, the icon's target at its left.
    const QPointF at = target->mapToScene(QPointF(0, 0));
    // A scene point of (4, 0) puts the 48-wide target 4 points in from the left edge, at the very
    // top of the page.
    QCOMPARE(at, QPointF(4, 0));
}

STATION_TEST_MAIN(TstTopBars)
#include "tst_top_bars.moc"
