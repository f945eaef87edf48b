/*
 * Tests a barcode scanner by feeding it synthetic pictures and camera frames and checking which
 * codes it reports. A scene helper places a Code128 or QR symbol at a chosen centre in a blank
 * frame. The decoder alone must read each whole picture, so a code the scanner misses is due to
 * its centre-square limit, which depends on the view size it is given. Camera frames are built as
 * packed YUYV with rotation metadata and go through processFrame or the video sink, and a QML
 * preview is expected to start, stop and size the scanner.
 */
#include "platform/scanner/barcode_decoder.h"
#include "platform/scanner/barcode_scanner.h"
#include "platform/scanner/qr_code.h"
#include "support/barcode_images.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QVideoFrame>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A serial whose Code128 symbol is 155 modules wide.
const QString kSerial = u"SN2023050100017"_s;

// The picture as a packed YUYV camera frame (luminance in every other byte).
QVideoFrame yuyvFrame(const QImage &picture, QVideoFrame::RotationAngle rotation = QVideoFrame::Rotation0)
{
    // Converted to 8-bit grey first, so each source pixel is one luminance byte that can be copied
    // straight into the frame.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QVideoFrame frame(QVideoFrameFormat(grey.size(), QVideoFrameFormat::Format_YUYV));
    frame.map(QVideoFrame::WriteOnly);
    for (int y = 0; y < grey.height(); ++y) {
        // Rows are addressed by the plane's bytesPerLine rather than 2 * width, since a mapped
        // plane's stride may be padded.
        uchar *row = frame.bits(0) + y * frame.bytesPerLine(0);
        const uchar *source = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            row[2 * x] = source[x];
            // Each pixel takes two bytes: luminance at the even offset and 128, the neutral chroma
            // value, at the odd one, so the frame carries no colour.
            row[2 * x + 1] = 128;
        }
    }
    frame.unmap();
    // The rotation is only metadata, set after unmapping; the pixel data stays upright.
    frame.setRotationAngle(rotation);
    return frame;
}

} // namespace

class TstBarcodeScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsOnlyInsideTheCentreSquare_data();
    void readsOnlyInsideTheCentreSquare();
    void cameraFramesTakeTheSamePath_data();
    void cameraFramesTakeTheSamePath();
    void reportsFormatAndEveryRepeat_data();
    void reportsFormatAndEveryRepeat();
    void withoutCameraReportsItAndKeepsWorking();
    void framesGivenToTheSinkAreRead();
    void previewDrivesTheScanner();
};

void TstBarcodeScanner::readsOnlyInsideTheCentreSquare_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<int>("moduleWidth");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<bool>("seen");

    // A frame shown at one unit per pixel: the square is 300 pixels.
    const QSize frame(800, 1000);
    // With no view size the square is 300 pixels around (400, 500), spanning x 250 to 550 and y
    // 350 to 650, so a 155-pixel symbol centred there fits.
    QTest::newRow("centred") << frame << QSizeF() << 1 << QPointF(400, 500) << true;
    QTest::newRow("top left") << frame << QSizeF() << 1 << QPointF(160, 120) << false;
    QTest::newRow("below the square") << frame << QSizeF() << 1 << QPointF(400, 760) << false;
    QTest::newRow("right of the square") << frame << QSizeF() << 1 << QPointF(660, 500) << false;
    // At three pixels per module the symbol is 465 pixels wide, more than the 300-pixel square, so
    // it is not reported even though centred.
    QTest::newRow("wider than the square") << frame << QSizeF() << 3 << QPointF(400, 500) << false;
    // Twice the view's size, covering it: the square is 600 frame pixels.
    QTest::newRow("2x frame, large symbol centred")
        << QSize(750, 1334) << QSizeF(375, 667) << 3 << QPointF(375, 667) << true;
    // 200 units are 400 frame pixels here, so a centre at y 267 lies outside the 600-pixel square
    // spanning y 367 to 967.
    QTest::newRow("2x frame, symbol 200 units up")
        << QSize(750, 1334) << QSizeF(375, 667) << 3 << QPointF(375, 267) << false;
    // A landscape frame covering a portrait view is cropped at its sides:
    // the square is 486 frame pixels.
    QTest::newRow("cropped sides, centred")
        << QSize(1920, 1080) << QSizeF(375, 667) << 3 << QPointF(960, 540) << true;
}

void TstBarcodeScanner::readsOnlyInsideTheCentreSquare()
{
    QFETCH(QSize, frame);
    QFETCH(QSizeF, view);
    QFETCH(int, moduleWidth);
    QFETCH(QPointF, centre);
    QFETCH(bool, seen);

    const QImage picture = BarcodeImages::scene(frame, BarcodeImages::code128(kSerial, moduleWidth), centre);
    // The whole picture holds the code in every row.
    QCOMPARE(BarcodeDecoder::decode(picture).size(), 1);

    BarcodeScanner scanner;
    scanner.setViewSize(view);
    QSignalSpy detected(&scanner, &BarcodeScanner::detected);
    // The returned list and the detected signal are both checked, so the two reports must agree.
    const QList<ScannedCode> codes = scanner.processImage(picture);
    QCOMPARE(codes.size(), seen ? 1 : 0);
    QCOMPARE(detected.size(), seen ? 1 : 0);
    if (seen)
        QCOMPARE(codes.first(), ScannedCode(ScannedCode::Format::Code128, kSerial));
}

void TstBarcodeScanner::cameraFramesTakeTheSamePath_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<bool>("seen");

    QTest::newRow("upright, centred") << int(QVideoFrame::Rotation0) << QPointF(450, 300) << true;
    QTest::newRow("upright, off centre") << int(QVideoFrame::Rotation0) << QPointF(150, 300) << false;
    // Turned a quarter, the 900 x 600 frame shows as 600 x 900 in a 300 x 450
    // view: the square is 600 pixels wide and high, centred.
    QTest::newRow("quarter turn, centred") << int(QVideoFrame::Rotation90) << QPointF(450, 300) << true;
    // The centre is given in the upright frame: at x 100 a 155-pixel symbol spans about x 22 to
    // 178, outside the 600-pixel square that runs from x 150 to 750.
    QTest::newRow("quarter turn, off centre") << int(QVideoFrame::Rotation270) << QPointF(100, 300) << false;
}

void TstBarcodeScanner::cameraFramesTakeTheSamePath()
{
    QFETCH(int, rotation);
    QFETCH(QPointF, centre);
    QFETCH(bool, seen);

    const auto angle = QVideoFrame::RotationAngle(rotation);
    const bool turned = angle == QVideoFrame::Rotation90 || angle == QVideoFrame::Rotation270;
    BarcodeScanner scanner;
    // Unturned, the 900 x 600 view matches the frame one to one, giving a 300-pixel square;
    // turned, the frame shows at twice the 300 x 450 view, giving 600.
    scanner.setViewSize(turned ? QSizeF(300, 450) : QSizeF(900, 600));
    // The picture is always drawn upright at 900 x 600; only the frame's rotation metadata differs
    // between rows.
    const QImage picture = BarcodeImages::scene(QSize(900, 600), BarcodeImages::code128(kSerial, 1), centre);
    const QList<ScannedCode> codes = scanner.processFrame(yuyvFrame(picture, angle));
    QCOMPARE(codes.size(), seen ? 1 : 0);
    if (seen)
        QCOMPARE(codes.first().rawText(), kSerial);
}

void TstBarcodeScanner::reportsFormatAndEveryRepeat_data()
{
    QTest::addColumn<QImage>("symbol");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("formatName");
    QTest::addColumn<QString>("text");

    const QString content = u"cabinet_openfc0f78b10"_s;
    QTest::newRow("QR code") << QrCode::encode(content).toImage(200) << int(ScannedCode::Format::QrCode)
                             << u"QRCode"_s << content;
    QTest::newRow("Code128") << BarcodeImages::code128(kSerial, 1) << int(ScannedCode::Format::Code128)
                             << u"Code128"_s << kSerial;
}

void TstBarcodeScanner::reportsFormatAndEveryRepeat()
{
    QFETCH(QImage, symbol);
    QFETCH(int, format);
    QFETCH(QString, formatName);
    QFETCH(QString, text);

    BarcodeScanner scanner;
    QSignalSpy detected(&scanner, &BarcodeScanner::detected);
    // The same picture goes through three times, and each pass must raise a detected signal.
    const QImage picture = BarcodeImages::scene(QSize(600, 800), symbol, QPointF(300, 400));
    for (int frame = 0; frame < 3; ++frame)
        scanner.processImage(picture);

    // A code that stays in view is reported with every frame.
    QCOMPARE(detected.size(), 3);
    for (const QList<QVariant> &arguments : std::as_const(detected)) {
        const auto code = arguments.first().value<ScannedCode>();
        QCOMPARE(int(code.format()), format);
        QCOMPARE(code.formatName(), formatName);
        QCOMPARE(code.rawText(), text);
        QCOMPARE(code.isQrCode(), format == int(ScannedCode::Format::QrCode));
    }
}

void TstBarcodeScanner::withoutCameraReportsItAndKeepsWorking()
{
    // With a camera present the scanner would open it, so the no-camera behaviour can only be
    // checked on a machine without one.
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");

    BarcodeScanner scanner;
    QVERIFY(!scanner.cameraAvailable());
    // Starting still makes the scanner active without a camera, with the failure reported through
    // errorString.
    scanner.start();
    QVERIFY(scanner.isActive());
    QVERIFY(!scanner.cameraAvailable());
    QVERIFY(!scanner.errorString().isEmpty());

    // No torch to switch: it stays off.
    scanner.toggleTorch();
    QVERIFY(!scanner.torchSupported());
    QVERIFY(!scanner.torchOn());

    // Fed pictures are still read.
    QCOMPARE(scanner
                 .processImage(BarcodeImages::scene(QSize(600, 800), BarcodeImages::code128(kSerial, 1),
                                                    QPointF(300, 400)))
                 .size(),
             1);
    scanner.stop();
    QVERIFY(!scanner.isActive());
}

void TstBarcodeScanner::framesGivenToTheSinkAreRead()
{
    BarcodeScanner scanner;
    QSignalSpy detected(&scanner, &BarcodeScanner::detected);
    const QImage picture =
        BarcodeImages::scene(QSize(600, 800), BarcodeImages::code128(kSerial, 1), QPointF(300, 400));
    // A sink passes on a frame only when it differs from the one it holds.
    const auto frame = [&] { return yuyvFrame(picture); };

    // A stopped scanner reads nothing.
    scanner.videoSink()->setVideoFrame(frame());
    QTest::qWait(20); // a time under test: nothing is read within it
    QCOMPARE(detected.size(), 0);

    // Frames that come faster than they are read: only the newest is read.
    scanner.start();
    // Three frames set in a row must give one detection, since only the newest frame is read.
    for (int n = 0; n < 3; ++n)
        scanner.videoSink()->setVideoFrame(frame());
    QTRY_COMPARE(detected.size(), 1);
    QCOMPARE(detected.first().first().value<ScannedCode>().rawText(), kSerial);
    // A fresh frame after the first read is read again, raising the count to two.
    scanner.videoSink()->setVideoFrame(frame());
    QTRY_COMPARE(detected.size(), 2);

    scanner.stop();
    // A stopped scanner's sink still takes frames, but none is read.
    scanner.videoSink()->setVideoFrame(frame());
    QTest::qWait(20); // a time under test: nothing is read within it
    QCOMPARE(detected.size(), 2);
}

void TstBarcodeScanner::previewDrivesTheScanner()
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QStringList warnings;
    // QML warnings are collected and must be empty at the end, catching errors the component would
    // otherwise only log.
    connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings.append(error.toString());
    });
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Station
        Item {
            width: 375; height: 667
            property alias preview: preview
            property BarcodeScanner scanner: BarcodeScanner {}
            ScannerView { id: preview; anchors.fill: parent; scanner: parent.scanner }
        })",
                      QUrl());
    // The unique_ptr owns the created root; null here means the component failed, reported with
    // its error string.
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *scanner = root->property("scanner").value<BarcodeScanner *>();
    QVERIFY(scanner);
    QQuickWindow window;
    window.resize(375, 667);
    // setParentItem makes the root a visual child of the window only, so ownership stays with the
    // unique_ptr.
    root->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.grabWindow().isNull());

    // The view hands the scanner its sink and its size, and runs it.
    QVERIFY(scanner->isActive());
    // The preview fills its 375 x 667 parent, and that size must reach the scanner as its view
    // size.
    QCOMPARE(scanner->viewSize(), QSizeF(375, 667));
    QVERIFY(scanner->videoSink());
    auto *preview = root->property("preview").value<QQuickItem *>();
    // Hiding and showing the preview must stop and restart the scanner at once, without waiting
    // for events.
    preview->setVisible(false);
    QVERIFY(!scanner->isActive());
    preview->setVisible(true);
    QVERIFY(scanner->isActive());

    // Removing the view stops the camera.
    delete preview;
    QVERIFY(!scanner->isActive());
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

STATION_TEST_MAIN(TstBarcodeScanner)
#include "tst_barcode_scanner.moc"
