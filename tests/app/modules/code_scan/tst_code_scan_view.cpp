/*
 * Renders the scan page offscreen in a StackWindow over the API fixture and checks its layout and
 * camera geometry. modeTabs shows the second tab only when the shop's info turns packaging on, and
 * the first tab's underline only then. It then taps between the tabs, measures the scan window and
 * saves one screenshot per row before closing the sheet and the page. readsOnlyTheCentreSquare
 * feeds the page's BarcodeScanner page-sized images and shows that a code is read only when it
 * lies inside the centred 300-unit square.
 */
#include "app/modules/code_scan/controllers/code_scan_controller.h"
#include "platform/scanner/barcode_scanner.h"
#include "support/barcode_images.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QString kScanViewTake = QString::fromLatin1(CodeScanController::takeOrderPath);
const QString kScanViewShopInfo = QString::fromLatin1(CodeScanController::shopInfoPath);
} // namespace

// The scan page drawn offscreen over the API fixture.
class TstCodeScanView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modeTabs_data();
    void modeTabs();
    void readsOnlyTheCentreSquare();
};

void TstCodeScanView::modeTabs_data()
{
    QTest::addColumn<bool>("packaging");
    QTest::newRow("packaging off") << false;
    QTest::newRow("packaging on") << true;
}

void TstCodeScanView::modeTabs()
{
    QFETCH(bool, packaging);
    TestApp app;
    // The shop-info answer alone decides whether the packaging tab appears.
    app.api.ok(kScanViewShopInfo, {{u"isPackagedEnable"_s, packaging}});
    StackWindow stack;
    stack.navigator.offAll(Page::Home, {}, false);
    const int page = stack.navigator.to(Page::CodeScan);
    QTRY_VERIFY(stack.findIn(page, u"modeTab0"_s));
    QTRY_COMPARE(app.api.count(kScanViewShopInfo), 1);
    auto *controller = stack.container.find<CodeScanController>();
    QVERIFY(controller);
    QTRY_COMPARE(controller->isPackagedEnable(), packaging);

    const auto line = [&](int tab) {
        QQuickItem *item = stack.findIn(page, u"modeTab%1"_s.arg(tab));
        return item ? stack.find(u"modeTabLine"_s, item)->isVisible() : false;
    };
    QCOMPARE(stack.find(u"modeTabText"_s, stack.findIn(page, u"modeTab0"_s))->property("text").toString(),
             u"扫码取货"_s);
    QCOMPARE(stack.findIn(page, u"modeTab1"_s) != nullptr, packaging);
    // With one tab no underline is drawn; with two, the first is marked as chosen.
    QCOMPARE(line(0), packaging);
    QVERIFY(!line(1));
    // Waits for the page's transition to end so the tap lands where the tab is drawn.
    QVERIFY(stack.waitResting(page));
    if (packaging) {
        stack.tap(stack.findIn(page, u"modeTab1"_s));
        QCOMPARE(controller->mode(), 1);
        QVERIFY(!line(0));
        QVERIFY(line(1));
    }

    // The window, its scan line and the torch button as the camera shows them.
    QQuickItem *window = stack.findIn(page, u"scanWindow"_s);
    QCOMPARE(window->size(), QSizeF(300, 300));
    // Centred, to the whole pixel.
    const QPointF centre = window->mapToScene({150, 150});
    // 375 by 667 is the scene size; the square's centre must match its middle within half a unit.
    QVERIFY(qAbs(centre.x() - 375 / 2.0) <= 0.5 && qAbs(centre.y() - 667 / 2.0) <= 0.5);
    QCOMPARE(stack.findIn(page, u"scanLine"_s)->width(), 280.0);
    // The line sweeps from the first frame on.
    QObject *sweep = stack.entryItem(page)->findChild<QObject *>(u"scanSweep"_s);
    QVERIFY(sweep);
    QTRY_VERIFY(sweep->property("running").toBool());
    QCOMPARE(stack.findIn(page, u"scanHint"_s)->property("text").toString(),
             u"请将商品小票条形码放入扫描范围内"_s);
    QVERIFY(stack.findIn(page, u"torchIcon"_s)->property("source").toString().endsWith(u"flash_off.svg"_s));

    const QImage shot = stack.window()->grabWindow();
    // The screenshot is written to the working directory, one file per row.
    QVERIFY(shot.save(
        QDir::current().filePath(packaging ? u"code_scan_view_packaging.png"_s : u"code_scan_view.png"_s)));

    // "more" opens its sheet; the back arrow closes the page without a result.
    stack.tap(stack.findIn(page, u"moreAction"_s));
    QTRY_COMPARE(stack.navigator.topPage(), u"CommonSheet"_s);
    const int sheet = stack.navigator.topId();
    // Going back pops only the sheet; the back arrow then closes the scan page, leaving Home
    // alone.
    stack.navigator.back();
    QVERIFY(stack.waitGone(sheet));
    stack.tap(stack.findIn(page, u"backArrow"_s));
    QTRY_COMPARE(stack.navigator.pages(), stackOf({Page::Home}));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstCodeScanView::readsOnlyTheCentreSquare()
{
    TestApp app;
    app.api.ok(kScanViewShopInfo, {{u"isPackagedEnable"_s, false}});
    // The take answer fails, so no dialog opens and the controller returns to ready after the
    // send.
    app.api.fail(kScanViewTake, 1, u"订单不存在"_s);
    StackWindow stack;
    stack.navigator.offAll(Page::Home, {}, false);
    const int page = stack.navigator.to(Page::CodeScan);
    QTRY_VERIFY(stack.findIn(page, u"scannerView"_s));
    auto *controller = stack.container.find<CodeScanController>();
    BarcodeScanner *scanner = controller->scanner();
    // The preview fills the page: one frame pixel per unit for a page-sized picture.
    QTRY_COMPARE(scanner->viewSize(), QSizeF(375, 667));
    // The scan square is 300 units, the same size as the scan window measured in modeTabs.
    QCOMPARE(scanner->scanSize(), 300.0);

    const QImage symbol = BarcodeImages::code128(u"DD20230501001021"_s);
    QVERIFY(symbol.width() < 300);
    // Read at once: a code outside the square is not read, so nothing is sent.
    QVERIFY(scanner->processImage(BarcodeImages::scene({375, 667}, symbol, {187.5, 333.5 - 200})).isEmpty());
    QVERIFY(scanner->processImage(BarcodeImages::scene({375, 667}, symbol, {187.5, 333.5 + 250})).isEmpty());
    QCOMPARE(app.api.count(kScanViewTake), 0);
    // The centred image falls inside the square, so its serial goes to the take path.
    scanner->processImage(BarcodeImages::scene({375, 667}, symbol, {187.5, 333.5}));
    QVERIFY(app.api.waitFor(kScanViewTake));
    QCOMPARE(app.api.last(kScanViewTake).param(u"serial"_s), u"DD20230501001021"_s);
    QTRY_VERIFY(controller->isReady());
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstCodeScanView)
#include "tst_code_scan_view.moc"
