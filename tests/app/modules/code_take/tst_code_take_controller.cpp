/*
 * Tests the manual code-entry controller against the API fixture. It checks the six-digit pad,
 * which posts the entered code as "serial" once the sixth digit lands. It checks the modeIndex
 * argument, which picks the page title and the order path. It checks the confirm dialogs that a
 * successful answer opens. Each test builds its own TestApp, registers answers before opening the
 * page over MainTab and CodeScan, and signs in. It then drives keyboardClick and reads the
 * recorded requests, the digits and the navigator stack.
 */
#include "app/modules/code_scan/controllers/code_scan_controller.h"
#include "app/modules/code_take/controllers/code_take_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Both paths come from the scan controller: the take path is the default mode and the package path
// is mode 1, as modeDecidesTitleAndPath shows.
const QString kCodeTake = QString::fromLatin1(CodeScanController::takeOrderPath);
const QString kCodePackage = QString::fromLatin1(CodeScanController::packageOrderPath);

// Concatenates the digits with no separator, so {0,0,1,0,2,1} becomes "001021" and leading zeros
// survive for comparison with the sent serial.
QString joinedDigits(const QList<int> &digits)
{
    QString text;
    for (int digit : digits)
        text += QString::number(digit);
    return text;
}

// The code page opens over the scan page.
const OpenedPage<CodeTakeController>::Options overTheScanPage{.under = {Page::MainTab, Page::CodeScan}};

} // namespace

// The code page's pad and requests against the API fixture.
class TstCodeTakeController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pad_data();
    void pad();
    void modeDecidesTitleAndPath_data();
    void modeDecidesTitleAndPath();
    void dialogs();
};

void TstCodeTakeController::pad_data()
{
    // Keys: a digit, "d" delete, "w" wait for the answer. Without a delay
    // every key waits for the answer of the one before.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("digits");

    QTest::newRow("six keys send once") << u"123456"_s << 0 << QStringList{u"123456"_s} << u"123456"_s;
    // Per these rows, a key on a full pad adds no digit but posts the same six again, while a
    // delete on a full pad only shortens the code and posts nothing.
    QTest::newRow("a seventh resends, unchanged")
        << u"1234567"_s << 0 << QStringList{u"123456"_s, u"123456"_s} << u"123456"_s;
    QTest::newRow("delete with none") << u"d12"_s << 0 << QStringList{} << u"12"_s;
    QTest::newRow("delete at six sends nothing")
        << u"123456d"_s << 0 << QStringList{u"123456"_s} << u"12345"_s;
    QTest::newRow("corrected, sent again")
        << u"123456d9"_s << 0 << QStringList{u"123456"_s, u"123459"_s} << u"123459"_s;
    // Here keys don't wait: 7 and 8 land while 123456 is in flight and post nothing, and "d9"
    // makes 123459 while that request still runs. Only the 0 after the wait posts 123459, since a
    // post from the 9 as well would give three serials.
    QTest::newRow("keys while the request runs")
        << u"12345678d9w0"_s << 300 << QStringList{u"123456"_s, u"123459"_s} << u"123459"_s;
}

void TstCodeTakeController::pad()
{
    QFETCH(QString, keys);
    QFETCH(int, delayMs);
    QFETCH(QStringList, sent);
    QFETCH(QString, digits);

    TestApp app;
    // Every request is refused with code 1, so the pad keeps its digits after each send and no
    // dialog opens. delayMs holds the answer back so isSending stays true across later keys.
    app.api.on(kCodeTake, ApiAnswer::code(1, u"订单不存在"_s).after(delayMs));
    app.signIn(7, u"tok"_s);
    OpenedPage<CodeTakeController> page(app, Page::CodeTake, {}, overTheScanPage);
    CodeTakeController &controller = page.controller;
    for (const QChar key : keys) {
        if (key == u'w') {
            QTRY_VERIFY(!controller.isSending());
            continue;
        }
        // A "d" maps to the controller's deleteKey constant and a digit character to its numeric
        // value.
        controller.keyboardClick(key == u'd' ? CodeTakeController::deleteKey : key.digitValue());
        if (delayMs == 0)
            QTRY_VERIFY(!controller.isSending());
    }
    // Waits for the last request to finish so the recorded list below is complete.
    QTRY_VERIFY(!controller.isSending());

    QStringList serials;
    for (const RecordedRequest &request : app.api.requests(kCodeTake))
        serials << request.param(u"serial"_s);
    QCOMPARE(serials, sent);
    QCOMPARE(joinedDigits(controller.digits()), digits);
    // A rejected code opens no dialog.
    QCOMPARE(app.navigator.topPage(), viewOf(Page::CodeTake));
}

void TstCodeTakeController::modeDecidesTitleAndPath_data()
{
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");

    // A missing, null or 0 modeIndex all fall back to the take path and its title.
    QTest::newRow("no modeIndex") << QVariantMap{} << u"手动输入/取货"_s << kCodeTake;
    QTest::newRow("null") << QVariantMap{{u"modeIndex"_s, QVariant()}} << u"手动输入/取货"_s << kCodeTake;
    QTest::newRow("0") << QVariantMap{{u"modeIndex"_s, 0}} << u"手动输入/取货"_s << kCodeTake;
    QTest::newRow("1") << QVariantMap{{u"modeIndex"_s, 1}} << u"手动输入/派单"_s << kCodePackage;
}

void TstCodeTakeController::modeDecidesTitleAndPath()
{
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, title);
    QFETCH(QString, path);

    TestApp app;
    // Both paths answer ok, so a post to the wrong one would still be recorded; the count of 1
    // below then shows that only the mode's path was posted.
    app.api.ok(kCodeTake).ok(kCodePackage, {{u"title"_s, u"星橙外卖#1021"_s}});
    app.signIn(7, u"tok"_s);
    OpenedPage<CodeTakeController> page(app, Page::CodeTake, arguments, overTheScanPage);
    QCOMPARE(page.controller.title(), title);
    for (int key : {0, 0, 1, 0, 2, 1})
        page.controller.keyboardClick(key);
    QVERIFY(app.api.waitFor(path));
    QCOMPARE(app.api.count(), 1);
    QVariantMap form{{u"serial"_s, u"001021"_s}};
    // Only the take path carries isScan, sent as the text "false"; the package form holds the
    // serial alone.
    if (path == kCodeTake)
        form.insert(u"isScan"_s, u"false"_s);
    QCOMPARE(app.api.last(path).form, form);
}

void TstCodeTakeController::dialogs()
{
    TestApp app;
    app.api.ok(kCodeTake).ok(kCodePackage, {{u"title"_s, u"星橙外卖#1021"_s}});
    // The stack expected after each dialog closes: the code page still over the scan page.
    const QStringList stack = stackOf({Page::MainTab, Page::CodeScan, Page::CodeTake});
    {
        app.signIn(7, u"tok"_s);
        OpenedPage<CodeTakeController> page(app, Page::CodeTake, {{u"modeIndex"_s, 1}}, overTheScanPage);
        for (int key : {0, 0, 1, 0, 2, 1})
            page.controller.keyboardClick(key);
        QTRY_COMPARE(app.navigator.topPage(), u"ConfirmDialog"_s);
        ConfirmDialogState *dialog = handleOf<ConfirmDialogState>(app.navigator);
        QCOMPARE(dialog->title(), u"扫码成功"_s);
        // The dialog's content is the title field of the package answer.
        QCOMPARE(dialog->content(), u"星橙外卖#1021"_s);
        QCOMPARE(dialog->confirmBtnTitle(), u"确认并继续"_s);
        QVERIFY(!dialog->showCancel());
        dialog->confirm();
        QCOMPARE(app.navigator.pages(), stack);
    }

    app.signIn(7, u"tok"_s);
    OpenedPage<CodeTakeController> page(app, Page::CodeTake, {}, overTheScanPage);
    for (int key : {0, 0, 1, 0, 2, 1})
        page.controller.keyboardClick(key);
    QTRY_COMPARE(app.navigator.topPage(), u"ConfirmDialog"_s);
    ConfirmDialogState *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), u"取货成功"_s);
    QCOMPARE(dialog->cancelBtnTitle(), u"继续扫码"_s);
    // "继续扫码" leaves the page as it was.
    dialog->cancel();
    QCOMPARE(app.navigator.pages(), stack);
    QCOMPARE(joinedDigits(page.controller.digits()), u"001021"_s);

    // "返回": the dialog, then the page: back to the scan page, not the board.
    page.controller.keyboardClick(3);
    QTRY_COMPARE(app.navigator.topPage(), u"ConfirmDialog"_s);
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::CodeScan}));
}

STATION_TEST_MAIN(TstCodeTakeController)
#include "tst_code_take_controller.moc"
