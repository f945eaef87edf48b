#pragma once

#include "platform/scanner/scanned_code.h"

#include <QImage>
#include <QMediaCaptureSession>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

class QCamera;

// The back camera read for barcodes and QR codes. Frames go to `videoSink`
// (a preview's, or the scanner's own when nothing shows them) and are decoded
// inside a square of `scanSize` view units at the centre of a preview of
// `viewSize` that the frames fill by covering it. Every code found in every
// frame is reported, also a code that stays in view.
//
// Frames are read while the scanner is active. Without a camera (a desktop)
// `cameraAvailable` is false and `errorString` says so; frames given to the
// sink or to processFrame() and pictures given to processImage() are read all
// the same.
class BarcodeScanner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable NOTIFY cameraAvailableChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)
    Q_PROPERTY(bool torchSupported READ torchSupported NOTIFY torchSupportedChanged)
    Q_PROPERTY(bool torchOn READ torchOn WRITE setTorchOn NOTIFY torchOnChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY viewSizeChanged)
    Q_PROPERTY(qreal scanSize READ scanSize WRITE setScanSize NOTIFY scanSizeChanged)
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)

public:
    static constexpr qreal DefaultScanSize = 300;

    explicit BarcodeScanner(QObject *parent = nullptr);
    ~BarcodeScanner() override;

    // Starting opens the back camera (or the first one there is); stopping
    // releases it and puts the torch out.
    [[nodiscard]] bool isActive() const { return m_active; }
    void setActive(bool active);
    Q_INVOKABLE void start() { setActive(true); }
    Q_INVOKABLE void stop() { setActive(false); }

    [[nodiscard]] bool cameraAvailable() const { return m_cameraAvailable; }
    [[nodiscard]] QString errorString() const { return m_errorString; }

    // The torch works only on a running camera that has one; elsewhere
    // `torchOn` stays false.
    [[nodiscard]] bool torchSupported() const { return m_torchSupported; }
    [[nodiscard]] bool torchOn() const { return m_torchOn; }
    void setTorchOn(bool on);
    Q_INVOKABLE void toggleTorch() { setTorchOn(!m_torchOn); }

    [[nodiscard]] QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(const QSizeF &size);
    [[nodiscard]] qreal scanSize() const { return m_scanSize; }
    void setScanSize(qreal size);

    [[nodiscard]] QVideoSink *videoSink() const;
    // Null returns to the scanner's own sink.
    void setVideoSink(QVideoSink *sink);

    // Decodes one frame as the camera's are decoded (turned as the preview
    // shows it), reports what it found through detected() and returns it.
    // Both work whether or not the camera runs.
    QList<ScannedCode> processFrame(const QVideoFrame &frame);
    // A picture as a frame of its size.
    QList<ScannedCode> processImage(const QImage &image);

Q_SIGNALS:
    void detected(const ScannedCode &code);
    void activeChanged();
    void cameraAvailableChanged();
    void errorStringChanged();
    void torchSupportedChanged();
    void torchOnChanged();
    void viewSizeChanged();
    void scanSizeChanged();
    void videoSinkChanged();

private:
    void openCamera();
    void closeCamera();
    void connectSink(QVideoSink *sink);
    void frameArrived(const QVideoFrame &frame);
    void decodeLatestFrame();
    void report(const QList<ScannedCode> &codes);
    void setCameraAvailable(bool available);
    void setErrorString(const QString &text);
    void setTorchSupported(bool supported);
    void updateTorch();

    bool m_active = false;
    bool m_cameraAvailable = false;
    QString m_errorString;
    bool m_torchSupported = false;
    bool m_torchOn = false;
    QSizeF m_viewSize;
    qreal m_scanSize = DefaultScanSize;

    QMediaCaptureSession m_session;
    QCamera *m_camera = nullptr;
    QVideoSink *m_ownSink = new QVideoSink(this);
    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_frameConnection;
    // Frames may come faster than they are decoded: only the newest waits.
    QVideoFrame m_latestFrame;
    bool m_decodeQueued = false;
};
