/*
 * Drives CodeScanController on an opened scan page against the API fixture and checks which
 * detections become requests, to which path, and what its dialogs and sheet do. Each test signs in
 * to shop 11 and registers the shop-info answer. It then opens the page and feeds ScannedCode
 * values to onDetect, mostly after the packaging flag has settled. The detection rows install a
 * test clock through setClock before the controller starts, so the repeat window follows the time
 * each step names rather than the wall clock. Results are read back from the recorded requests,
 * the navigator's page stack and the toast counter.
 */
#include "app/modules/code_scan/controllers/code_scan_controller.h"
#include "app/widgets/dialogs/common_sheet_state.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Paths come from the controller's own constants, so requests are matched on whichever path it
// actually uses.
const QString kScanTake = QString::fromLatin1(CodeScanController::takeOrderPath);
const QString kScanPackage = QString::fromLatin1(CodeScanController::packageOrderPath);
const QString kScanShopInfo = QString::fromLatin1(CodeScanController::shopInfoPath);

// Signed in to shop 11, whose settings the server answers with `shopInfo`.
void signInToShop(TestApp &app, const ApiAnswer &shopInfo)
{
    UserModel user;
    user.id = 7;
    user.token = u"tok"_s;
    user.shopId = 11;
    app.userService.setCurrentUser(user);
    app.api.on(kScanShopInfo, shopInfo);
}

void signInToShop(TestApp &app, bool packaging = false)
{
    // Defaults to a shop with packaging off, so detections go to the take path.
    signInToShop(app, ApiAnswer::ok({{u"isPackagedEnable"_s, packaging}}));
}

} // namespace

// The scan page's controller against the API fixture: which detections are
// sent, where, and what its dialogs and sheet do.
class TstCodeScanController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detections_data();
    void detections();
    void pickupDialogChoices();
    void packagingSendsToItsOwnPath();
    void shopConfigDecidesPackaging_data();
    void shopConfigDecidesPackaging();
};

void TstCodeScanController::detections_data()
{
    // Steps: "<ms> <text>" a barcode seen at that time, "<ms> qr:<text>" a QR
    // code, "continue" the success dialog's "继续扫码".
    QTest::addColumn<bool>("answerOk");
    // steps is replayed in order; sent is the expected serial list of take requests, and toasts
    // the expected count of the barcode-only toast.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("toasts");

    // A repeat of the last sent code is sent again only when more than 2000 ms have passed: 500
    // and 2000 are dropped (2000 − 0 is not over 2000), 2001 is sent, and 2500 falls within 499 ms
    // of that resend.
    QTest::newRow("held in view, request fails")
        << false << QStringList{u"0 A"_s, u"500 A"_s, u"2000 A"_s, u"2001 A"_s, u"2500 A"_s}
        << QStringList{u"A"_s, u"A"_s} << 0;
    // Detections behind the dialog are dropped and do not restart the window: after continuing,
    // 2000 is still within 2000 ms of the send at 0, while 2002 is past it.
    QTest::newRow("held in view behind the dialog")
        << true << QStringList{u"0 A"_s, u"2001 A"_s, u"continue"_s, u"2000 A"_s, u"2002 A"_s}
        << QStringList{u"A"_s, u"A"_s} << 0;
    // A different code is sent at once, and so is A again after B, since only the last sent code
    // counts as a repeat.
    QTest::newRow("another code once the failure is handled")
        << false << QStringList{u"0 A"_s, u"10 B"_s, u"20 A"_s} << QStringList{u"A"_s, u"B"_s, u"A"_s} << 0;
    // B seen behind the dialog is dropped outright, then sent once the dialog is dismissed.
    QTest::newRow("another code after the dialog")
        << true << QStringList{u"0 A"_s, u"10 B"_s, u"continue"_s, u"20 B"_s} << QStringList{u"A"_s, u"B"_s}
        << 0;
    // QR codes are never sent; the toast follows the same window, firing at 0, 2001 and 4002 (each
    // over 2000 ms after the last) for three in all.
    QTest::newRow("QR code held in view")
        << true << QStringList{u"0 qr:Q"_s,    u"500 qr:Q"_s,  u"2000 qr:Q"_s,
                               u"2001 qr:Q"_s, u"3000 qr:Q"_s, u"4002 qr:Q"_s}
        << QStringList{} << 3;
}

void TstCodeScanController::detections()
{
    QFETCH(bool, answerOk);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, sent);
    QFETCH(int, toasts);

    TestApp app;
    // A failing take answer opens no dialog, so the controller is ready again straight after each
    // send.
    answerOk ? app.api.ok(kScanTake) : app.api.fail(kScanTake, 1, u"订单不存在"_s);
    signInToShop(app);
    qint64 now = 0;
    OpenedPage<CodeScanController> page(
        app, Page::CodeScan, {},
        {.beforeStart = [&now](CodeScanController &c) { c.setClock([&now] { return now; }); }});
    CodeScanController &controller = page.controller;
    // Waits for the shop-info request so the packaging flag has settled before any code is seen.
    QTRY_COMPARE(app.api.count(kScanShopInfo), 1);

    for (const QString &step : std::as_const(steps)) {
        if (step == u"continue"_s) {
            auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
            QVERIFY2(dialog, qPrintable(step));
            // Cancel is the keep-scanning button: it must pop only the dialog, leaving the scan
            // page on top and ready.
            dialog->cancel();
            QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::CodeScan}));
            QVERIFY(controller.isReady());
            continue;
        }
        const QStringList parts = step.split(u' ');
        // The clock moves before onDetect so the controller stamps this step with its time.
        now = parts[0].toLongLong();
        const bool qr = parts[1].startsWith(u"qr:"_s);
        const QString text = qr ? parts[1].mid(3) : parts[1];
        controller.onDetect(
            ScannedCode(qr ? ScannedCode::Format::QrCode : ScannedCode::Format::Code128, text));
        // Handled: ignored, ready again after a failure, or the dialog stands.
        QTRY_VERIFY(controller.isReady() || app.navigator.topPage() == u"ConfirmDialog"_s);
    }

    QStringList serials;
    for (const RecordedRequest &request : app.api.requests(kScanTake)) {
        serials << request.param(u"serial"_s);
        // Every pickup sent from this page is flagged as a scan.
        QCOMPARE(request.param(u"isScan"_s), u"true"_s);
    }
    QCOMPARE(serials, sent);
    QCOMPARE(app.api.count(kScanPackage), 0);
    QCOMPARE(app.toasts.count(u"请扫描条形码"_s), toasts);
}

void TstCodeScanController::pickupDialogChoices()
{
    TestApp app;
    app.api.ok(kScanTake);
    signInToShop(app);
    OpenedPage<CodeScanController> page(app, Page::CodeScan);
    page.controller.onDetect({ScannedCode::Format::Code128, u"DD1"_s});
    QTRY_COMPARE(app.navigator.topPage(), u"ConfirmDialog"_s);
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), u"取货成功"_s);
    QCOMPARE(dialog->cancelBtnTitle(), u"继续扫码"_s);
    QCOMPARE(dialog->confirmBtnTitle(), u"返回"_s);
    // While the success dialog stands the controller stays busy, which is what drops detections
    // behind it.
    QVERIFY(!page.controller.isReady());

    // "返回": the main tab page alone, not the board or this page.
    dialog->confirm();
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(page.controller.isReady());
}

void TstCodeScanController::packagingSendsToItsOwnPath()
{
    TestApp app;
    app.api.ok(kScanPackage, {{u"title"_s, u"星橙外卖#1021"_s}});
    signInToShop(app, true);
    OpenedPage<CodeScanController> page(app, Page::CodeScan);
    QTRY_VERIFY(page.controller.isPackagedEnable());
    page.controller.setMode(1);

    page.controller.onDetect({ScannedCode::Format::Code128, u"DD20230501001021"_s});
    QTRY_COMPARE(app.navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(app.api.count(kScanTake), 0);
    const RecordedRequest request = app.api.last(kScanPackage);
    // The package request's form holds exactly the serial, with no isScan flag.
    QCOMPARE(request.form, (QVariantMap{{u"serial"_s, u"DD20230501001021"_s}}));
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QCOMPARE(dialog->title(), u"扫码成功"_s);
    // The dialog's content is the title field from the package answer.
    QCOMPARE(dialog->content(), u"星橙外卖#1021"_s);
    QCOMPARE(dialog->confirmBtnTitle(), u"确认并继续"_s);
    QVERIFY(!dialog->showCancel());
    dialog->confirm();
    QVERIFY(page.controller.isReady());
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::CodeScan}));

    // The sheet's one row opens the code page in the mode chosen here, not awaited.
    page.controller.moreAction();
    auto *sheet = handleOf<CommonSheetState>(app.navigator);
    QVERIFY(sheet);
    QCOMPARE(sheet->property("texts").toStringList(), QStringList{u"识别不到,手动输入"_s});
    sheet->choose(0);
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::CodeScan, Page::CodeTake}));
    QCOMPARE(app.navigator.top()->arguments, (QVariantMap{{u"modeIndex"_s, 1}}));
}

void TstCodeScanController::shopConfigDecidesPackaging_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<bool>("enabled");

    // Packaging is on only for a successful answer with the flag true; a rejected code turns it
    // off even though its data says true, as do a missing flag and an HTTP error.
    QTest::newRow("enabled") << ApiAnswer::ok({{u"isPackagedEnable"_s, true}}) << true;
    QTest::newRow("disabled") << ApiAnswer::ok({{u"isPackagedEnable"_s, false}}) << false;
    QTest::newRow("not said") << ApiAnswer::ok({}) << false;
    QTest::newRow("rejected") << ApiAnswer::code(1, u"门店不存在"_s, {{u"isPackagedEnable"_s, true}})
                              << false;
    QTest::newRow("HTTP error") << ApiAnswer::http(500) << false;
}

void TstCodeScanController::shopConfigDecidesPackaging()
{
    QFETCH(ApiAnswer, answer);
    QFETCH(bool, enabled);

    TestApp app;
    app.api.ok(kScanTake);
    signInToShop(app, answer);
    OpenedPage<CodeScanController> page(app, Page::CodeScan);
    QVERIFY(app.waitAnswered(kScanShopInfo));
    QCOMPARE(app.api.count(kScanShopInfo), 1);
    // The shop id goes out as innerShopId, taken from the signed-in user's shopId of 11.
    QCOMPARE(app.api.last(kScanShopInfo).param(u"innerShopId"_s), u"11"_s);
    QCOMPARE(page.controller.isPackagedEnable(), enabled);

    // Without packaging every code is a pickup.
    if (!enabled) {
        // Mode 0 is pickup; with packaging off the detection must reach the take path only.
        page.controller.setMode(0);
        page.controller.onDetect({ScannedCode::Format::Code128, u"DD2"_s});
        QTRY_COMPARE(app.api.count(kScanTake), 1);
        QCOMPARE(app.api.count(kScanPackage), 0);
    }
}

STATION_TEST_MAIN(TstCodeScanController)
#include "tst_code_scan_controller.moc"
