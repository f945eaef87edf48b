/*
 * Checks that QrCode turns text into a square image a barcode reader decodes back to the same text
 * at error-correction level L, and that empty or oversized text yields a null code and a null
 * image. It also checks that the QML QrCodeView paints a readable code for its text and none once
 * the text is cleared. Each check reads the pixels back with ZXing through decode(), so the tests
 * judge what was drawn.
 */
#include "platform/scanner/qr_code.h"
#include "platform/scanner/zxing.h"
#include "platform/scanner/qr_code_view.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What decode() read from an image. It is default-constructed when nothing was found, so text is
// empty and isQrCode is false.
struct Decoded
{
    QString text;
    QString level;
    bool isQrCode = false;
};

Decoded decode(const QImage &picture)
{
    // ZXing is handed one luminance byte per pixel, so the picture is first converted to 8-bit
    // grey. The stride passed is bytesPerLine, since rows may be padded past the width.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(
        grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())));
    if (!result.isValid())
        return {};
    return {QString::fromStdString(result.text()), QString::fromStdString(result.ecLevel()),
            result.format() == ZXing::BarcodeFormat::QRCode};
}

} // namespace

class TstQrCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawnCodeDecodesToItsText_data();
    void drawnCodeDecodesToItsText();
    void nothingToDraw_data();
    void nothingToDraw();
    void viewDrawsTheCodeInQml();
};

void TstQrCode::drawnCodeDecodesToItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("side");

    // Each row pairs a text with the pixel side of the image drawn: 600 characters get a 600-pixel
    // side, one character only 60.
    QTest::newRow("cabinet code, box 1") << u"cabinet_openfc0f78b10"_s << 187;
    QTest::newRow("cabinet code, box 0") << u"cabinet_openfc0f78b1-1"_s << 187;
    QTest::newRow("one character") << u"7"_s << 60;
    QTest::newRow("600 characters") << QString(600, u'x') << 600;
    QTest::newRow("Chinese and accents") << u"离线开箱 héllo"_s << 200;
}

void TstQrCode::drawnCodeDecodesToItsText()
{
    QFETCH(QString, text);
    QFETCH(int, side);

    const QrCode code = QrCode::encode(text);
    QVERIFY(!code.isNull());
    const QImage image = code.toImage(side);
    QCOMPARE(image.size(), QSize(side, side));

    const Decoded decoded = decode(image);
    QVERIFY(decoded.isQrCode);
    QCOMPARE(decoded.text, text);
    // Level L is the only level accepted, for every row.
    QCOMPARE(decoded.level, u"L"_s);
}

void TstQrCode::nothingToDraw_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // More than a version-40 symbol holds at level L.
    QTest::newRow("3000 characters") << QString(3000, u'x');
}

void TstQrCode::nothingToDraw()
{
    QFETCH(QString, text);
    const QrCode code = QrCode::encode(text);
    QVERIFY(code.isNull());
    // A null code must also draw nothing, whatever side is asked for.
    QVERIFY(code.toImage(200).isNull());
}

void TstQrCode::viewDrawsTheCodeInQml()
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Station
        Rectangle {
            width: 375; height: 300
            color: "#FFF5F5F5"
            QrCodeView { objectName: "code"; anchors.centerIn: parent; width: 187; height: 187 }
        })",
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *view = root->findChild<QrCodeView *>(u"code"_s);
    QVERIFY(view);
    QVERIFY(!view->isValid());

    QQuickWindow window;
    window.resize(375, 300);
    root->setParentItem(window.contentItem());
    window.show();
    // The window must be on screen before its contents are grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString content = u"cabinet_opende3311cd11"_s;
    view->setText(content);
    QVERIFY(view->isValid());
    // Rendering happens after setText returns, so the grab is retried until the decoded text
    // matches.
    QTRY_COMPARE(decode(window.grabWindow()).text, content);

    view->setText({});
    QVERIFY(!view->isValid());
    // A grab with no code decodes to an empty Decoded, whose null text is what is compared here.
    QTRY_COMPARE(decode(window.grabWindow()).text, QString());
}

// The generated moc file is included because the Q_OBJECT class is declared in this .cpp file.
STATION_TEST_MAIN(TstQrCode)
#include "tst_qr_code.moc"
