/*
 * Drives the offline code page in an offscreen window and decodes the drawn QR image, so the
 * checks cover what a scanner reads rather than only the controller's string.
 * drawsTheContentAndLogsNoSecret goes from no cabinet value, through the box number set at start,
 * to typed keys. It then scans every line MessageLog captured for the value and the day code. The
 * password page test checks the hint for a vehicle with an empty pwd. The last test ties the
 * development build's cabinet value to the JSON file under STANDIN_DIR.
 */
#include "app/modules/offline_qrcode/controllers/offline_qrcode_controller.h"
#include "platform/scanner/barcode_decoder.h"
#include "support/barcode_images.h"
#include "support/message_log.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "build_config.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItemGrabResult>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The QR code as drawn, read back.
QString readOfflineCode(QQuickItem *item, QString *level = nullptr)
{
    // grabToImage works asynchronously; qWaitFor polls until the image is filled. A null or
    // timed-out grab returns a marker that matches no code, so the comparison fails with readable
    // output.
    QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage();
    if (!grab || !QTest::qWaitFor([&] { return !grab->image().isNull(); }))
        return u"<no grab>"_s;
    const QImage image = grab->image();
    // The error-correction level is read from the same image only when the caller asks for it.
    if (level)
        *level = BarcodeImages::qrLevel(image);
    const QList<ScannedCode> codes = BarcodeDecoder::decode(image);
    // Only the first decoded code counts; an image with none gives an empty string.
    return codes.isEmpty() ? QString() : codes.first().rawText();
}

} // namespace

// The offline code page drawn offscreen: the field, the caption and a code
// that reads back as its content.
class TstOfflineQrcodeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsTheContentAndLogsNoSecret();
    void passwordPageHintsWithoutAPassword();
    void developmentValueIsTheStandinsCabinets();
};

void TstOfflineQrcodeView::drawsTheContentAndLogsNoSecret()
{
    TestApp app;
    StackWindow stack;
    // Home is made the only page, so OfflineQrcode is pushed on top of it.
    stack.navigator.offAll(Page::Home, {}, false);
    // Held in a unique_ptr so it can be destroyed before its captured lines are checked.
    auto messages = std::make_unique<MessageLog>();

    const int page = stack.navigator.to(Page::OfflineQrcode);
    QQuickItem *code = nullptr;
    // The page is built asynchronously, so the QR item is polled for.
    QTRY_VERIFY((code = stack.findIn(page, u"offlineQrCode"_s)));
    auto *controller = stack.container.find<OfflineQrcodeController>();
    QVERIFY(controller);
    // Without a cabinet value there is no code, and the page says so in one line.
    controller->setCabinetValue(QString());
    QCOMPARE(stack.findIn(page, u"qrCaption"_s)->property("text").toString(), u"未配置货箱密码"_s);
    QVERIFY(!code->isVisible());
    // Tapping generate without a value still draws nothing.
    stack.tap(stack.findIn(page, u"generateButton"_s));
    QVERIFY(!code->isVisible());

    // Time is read before the value is set, for the expected day code.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    controller->setCabinetValue(u"123456"_s);
    QCOMPARE(stack.findIn(page, u"qrCaption"_s)->property("text").toString(), u"1号货箱开箱码"_s);
    const QString dayCode = OfflineQrcodeController::dayCodeFor(now, u"123456"_s);
    QTRY_VERIFY(code->isVisible());
    QCOMPARE(code->width(), 375 / 2.0);
    // The grab waits until the page has settled, so the image is not taken while it still moves.
    QVERIFY(stack.waitResting(page));
    QString level;
    // Default box 1 reads back as the day code plus suffix "0".
    QCOMPARE(readOfflineCode(code, &level), dayCode + u"0"_s);
    QCOMPARE(level, u"L"_s);
    // A screenshot is saved in the working directory to look at later.
    QVERIFY(stack.window()->grabWindow().save(QDir::current().filePath(u"offline_qrcode_view.png"_s)));

    // Typed keys: only digits and "." pass, two at most; a text that is no
    // whole number draws nothing.
    QQuickItem *field = stack.findIn(page, u"boxNumberField"_s);
    // Clearing the field's text property reaches the controller the same way typing does.
    field->setProperty("text", QString());
    QCOMPARE(stack.findIn(page, u"qrCaption"_s)->property("text").toString(), u"请输入货箱号生成开箱码"_s);
    QVERIFY(!code->isVisible());
    field->forceActiveFocus();
    const auto type = [&](const char *keys) {
        for (const char *key = keys; *key; ++key)
            QTest::keyClick(stack.window(), *key);
    };
    // "a" is dropped, "1" and "." pass, and "5" would be a third character, leaving "1.".
    type("a1.5");
    QCOMPARE(field->property("text").toString(), u"1."_s);
    QCOMPARE(stack.findIn(page, u"qrCaption"_s)->property("text").toString(), u"1.号货箱开箱码"_s);
    QVERIFY(!code->isVisible());
    // Backspace drops the dot and "2" makes "12", whose suffix is 11.
    QTest::keyClick(stack.window(), Qt::Key_Backspace);
    type("2");
    QTRY_VERIFY(code->isVisible());
    QCOMPARE(readOfflineCode(code), dayCode + u"11"_s);
    // A tap on generate keeps the same content.
    stack.tap(stack.findIn(page, u"generateButton"_s));
    QCOMPARE(controller->content(), dayCode + u"11"_s);

    const QStringList logged = messages->lines();
    // The log is destroyed first, then each captured line is checked for the raw value and the day
    // code.
    messages.reset();
    for (const QString &message : logged) {
        QVERIFY2(!message.contains(u"123456"_s), qPrintable(message));
        QVERIFY2(!message.contains(dayCode), qPrintable(message));
    }
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstOfflineQrcodeView::passwordPageHintsWithoutAPassword()
{
    TestApp app;
    StackWindow stack;
    stack.navigator.offAll(Page::Home, {}, false);
    // Vehicle 503 has an empty pwd.
    const int page = stack.navigator.to(Page::VehiclePasswordEdit,
                                        {{u"vehicle"_s, QVariantMap{{u"id"_s, 503}, {u"pwd"_s, u""_s}}}});
    QQuickItem *current = nullptr;
    QTRY_VERIFY((current = stack.findIn(page, u"currentPwd"_s)));
    QCOMPARE(current->property("text").toString(), u"未配置货箱密码"_s);
    // Without a password the reveal control is hidden.
    QVERIFY(!stack.findIn(page, u"revealPwd"_s)->isVisible());
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstOfflineQrcodeView::developmentValueIsTheStandinsCabinets()
{
    // The development kind's made-up value is the one the stand-in's cabinets
    // check, so that a code drawn against the stand-in is one they accept.
    if (!QString::fromLatin1(BuildConfig::packageName).endsWith(u".dev"_s))
        QSKIP("a production build carries its own value");
    QFile file(QStringLiteral(STANDIN_DIR "/data/vehicle_detail.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    // The build's value must equal the cabinetValue field of the JSON file.
    QCOMPARE(QString::fromLatin1(BuildConfig::cabinetValue), data.value(u"cabinetValue"_s).toString());
    OfflineQrcodeController controller;
    // No setCabinetValue call: start takes the value from the build.
    controller.start();
    QVERIFY(controller.hasCabinetValue());
    // The prefix constant is the one the first file's content strings begin with.
    QVERIFY(controller.content().startsWith(QString::fromLatin1(OfflineQrcodeController::prefix)));
}

STATION_TEST_MAIN(TstOfflineQrcodeView)
#include "tst_offline_qrcode_view.moc"
