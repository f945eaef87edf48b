/*
 * Opens the back camera into a capture session whose sink is a preview's or the scanner's own.
 * Each frame reaches frameArrived on this thread, and only the newest waits for a queued decode.
 * processFrame measures the centre square on the frame as shown, lays it back on the stored frame,
 * and decodes either the luma plane in place or a converted image. Torch state is read back from
 * the camera, and detected() is emitted per code.
 */
#include "platform/scanner/barcode_scanner.h"

#include "platform/scanner/barcode_decoder.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Formats whose first plane holds 8-bit luminance, decoded without converting the frame.
struct LumaLayout
{
    int offset = 0;
    int pixelStride = 1;
};

std::optional<LumaLayout> lumaLayout(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_Y8:
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
    case QVideoFrameFormat::Format_IMC1:
    case QVideoFrameFormat::Format_IMC2:
    case QVideoFrameFormat::Format_IMC3:
    case QVideoFrameFormat::Format_IMC4:
        // These formats keep luminance alone in plane 0, one byte per pixel.
        return LumaLayout{0, 1};
    case QVideoFrameFormat::Format_YUYV:
        return LumaLayout{0, 2};
    case QVideoFrameFormat::Format_UYVY:
        // Packed 4:2:2 interleaves chroma: YUYV puts each luminance byte at even offsets, UYVY at
        // odd ones.
        return LumaLayout{1, 2};
    default:
        return std::nullopt;
    }
}

QCameraDevice backCamera()
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    for (const QCameraDevice &camera : cameras) {
        if (camera.position() == QCameraDevice::BackFace)
            return camera;
    }
    // With no back-facing camera the first listed one is used; an empty list gives a null device,
    // which openCamera reports as no camera.
    return cameras.isEmpty() ? QCameraDevice() : cameras.first();
}

} // namespace

BarcodeScanner::BarcodeScanner(QObject *parent) : QObject(parent)
{
    m_cameraAvailable = !QMediaDevices::videoInputs().isEmpty();
    connectSink(m_ownSink);
}

BarcodeScanner::~BarcodeScanner()
{
    // The frame connection goes first, so no frame reaches frameArrived while the camera is torn
    // down.
    QObject::disconnect(m_frameConnection);
    closeCamera();
}

void BarcodeScanner::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active) {
        openCamera();
    } else {
        closeCamera();
        // Dropping the waiting frame makes an already queued decodeLatestFrame find nothing to
        // read.
        m_latestFrame = {};
    }
    Q_EMIT activeChanged();
}

void BarcodeScanner::openCamera()
{
    const QCameraDevice device = backCamera();
    if (device.isNull()) {
        setCameraAvailable(false);
        setErrorString(u"no camera"_s);
        qCInfo(lcScanner) << "no camera: nothing to scan";
        return;
    }
    setCameraAvailable(true);
    setErrorString({});
    m_camera = new QCamera(device, this);
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qCWarning(lcScanner) << "camera failed:" << text;
        setErrorString(text.isEmpty() ? u"camera error"_s : text);
    });
    connect(m_camera, &QCamera::activeChanged, this, &BarcodeScanner::updateTorch);
    connect(m_camera, &QCamera::torchModeChanged, this, &BarcodeScanner::updateTorch);
    m_session.setCamera(m_camera);
    m_session.setVideoSink(videoSink());
    m_camera->start();
    // The camera may not be active yet; the activeChanged connection above refreshes the torch
    // once it is.
    updateTorch();
}

void BarcodeScanner::closeCamera()
{
    if (!m_camera)
        return;
    // Clearing m_camera first makes the updateTorch call at the end see no camera and report the
    // torch off and unsupported.
    QCamera *camera = std::exchange(m_camera, nullptr);
    // Disconnecting first keeps stop() and the torch change from calling back into updateTorch or
    // setErrorString during teardown.
    camera->disconnect(this);
    camera->setTorchMode(QCamera::TorchOff);
    camera->stop();
    m_session.setCamera(nullptr);
    m_session.setVideoSink(nullptr);
    delete camera;
    updateTorch();
}

void BarcodeScanner::updateTorch()
{
    const bool running = m_camera && m_camera->isActive();
    setTorchSupported(running && m_camera->isTorchModeSupported(QCamera::TorchOn));
    const bool on = running && m_camera->torchMode() == QCamera::TorchOn;
    if (m_torchOn != on) {
        m_torchOn = on;
        Q_EMIT torchOnChanged();
    }
}

void BarcodeScanner::setTorchOn(bool on)
{
    if (on == m_torchOn)
        return;
    if (on && !m_torchSupported) {
        qCInfo(lcScanner) << "no torch to switch on";
        return;
    }
    // torchOn follows the camera's reported mode, not the request: if the camera ignores it,
    // updateTorch leaves torchOn as it was.
    if (m_camera)
        m_camera->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
    updateTorch();
}

void BarcodeScanner::setViewSize(const QSizeF &size)
{
    if (m_viewSize == size)
        return;
    m_viewSize = size;
    Q_EMIT viewSizeChanged();
}

void BarcodeScanner::setScanSize(qreal size)
{
    if (qFuzzyCompare(m_scanSize, size))
        return;
    m_scanSize = size;
    Q_EMIT scanSizeChanged();
}

QVideoSink *BarcodeScanner::videoSink() const
{
    // m_sink is a QPointer, so a sink deleted elsewhere reads as null here and the own sink
    // answers.
    return m_sink ? m_sink.data() : m_ownSink;
}

void BarcodeScanner::setVideoSink(QVideoSink *sink)
{
    if (!sink)
        sink = m_ownSink;
    if (sink == m_sink)
        return;
    connectSink(sink);
    Q_EMIT videoSinkChanged();
}

void BarcodeScanner::connectSink(QVideoSink *sink)
{
    // Every connection from a previous external sink to this scanner goes, the destroyed handler
    // included; the own sink has only the frame connection, which is dropped next.
    if (m_sink && m_sink != m_ownSink)
        m_sink->disconnect(this);
    QObject::disconnect(m_frameConnection);
    m_sink = sink;
    // Frames may be delivered on the camera's thread; decoding stays on ours.
    m_frameConnection = connect(sink, &QVideoSink::videoFrameChanged, this, &BarcodeScanner::frameArrived,
                                Qt::QueuedConnection);
    if (sink != m_ownSink) {
        // A preview that goes away hands the frames back to the scanner's own sink.
        connect(sink, &QObject::destroyed, this, [this] { setVideoSink(nullptr); });
    }
    if (m_camera)
        m_session.setVideoSink(sink);
}

void BarcodeScanner::frameArrived(const QVideoFrame &frame)
{
    if (!m_active || !frame.isValid())
        return;
    m_latestFrame = frame;
    // A decode is already queued; it will take this newer frame instead of the one that queued it.
    if (m_decodeQueued)
        return;
    m_decodeQueued = true;
    QTimer::singleShot(0, this, &BarcodeScanner::decodeLatestFrame);
}

void BarcodeScanner::decodeLatestFrame()
{
    m_decodeQueued = false;
    // The flag is cleared first so the next arriving frame queues a new decode; taking the frame
    // leaves nothing for a later call to read twice.
    QVideoFrame frame = std::exchange(m_latestFrame, QVideoFrame());
    if (m_active && frame.isValid())
        processFrame(frame);
}

QList<ScannedCode> BarcodeScanner::processFrame(const QVideoFrame &source)
{
    if (!source.isValid())
        return {};
    QVideoFrame frame = source;
    // The preview shows the frame turned by its rotation: the square is
    // measured on the turned picture, then laid back on the stored one (a
    // centred square stays centred, with its sides swapped by a quarter turn).
    const QSize stored = frame.size();
    const bool quarterTurn =
        frame.rotationAngle() == QVideoFrame::Rotation90 || frame.rotationAngle() == QVideoFrame::Rotation270;
    const QSize shown = quarterTurn ? stored.transposed() : stored;
    const QRect shownRegion = BarcodeDecoder::centreSquare(shown, m_viewSize, m_scanSize);
    QRect region = shownRegion;
    if (quarterTurn) {
        const QSize size = region.size().transposed();
        // Example: a 640x480 frame turned by 90 degrees is shown as 480x640. With no view size and
        // a 600-unit side, the shown square clips to (0, 20, 480, 600); swapped to 600x480 and
        // re-centred, it becomes (20, 0, 600, 480) on the stored frame.
        region =
            QRect(QPoint((stored.width() - size.width()) / 2, (stored.height() - size.height()) / 2), size);
    }

    QList<ScannedCode> codes;
    const std::optional<LumaLayout> luma = lumaLayout(frame.pixelFormat());
    // Mapping reads the luma plane in place; a format without one, or a failed map, falls back to
    // converting the whole frame.
    if (luma && frame.map(QVideoFrame::ReadOnly)) {
        codes = BarcodeDecoder::decode(BarcodeDecoder::LumaPlane{frame.bits(0) + luma->offset, frame.width(),
                                                                 frame.height(), frame.bytesPerLine(0),
                                                                 luma->pixelStride},
                                       region);
        frame.unmap();
    } else {
        // Converting may or may not turn the picture already.
        const QImage image = frame.toImage();
        // A converted image of the stored size is read with the stored-frame region; otherwise it
        // is read as already turned, with the shown one.
        codes = BarcodeDecoder::decode(image, image.size() == stored ? region : shownRegion);
    }
    report(codes);
    return codes;
}

QList<ScannedCode> BarcodeScanner::processImage(const QImage &image)
{
    const QList<ScannedCode> codes =
        BarcodeDecoder::decode(image, BarcodeDecoder::centreSquare(image.size(), m_viewSize, m_scanSize));
    report(codes);
    return codes;
}

void BarcodeScanner::report(const QList<ScannedCode> &codes)
{
    // A handler may stop the scanner or delete it.
    QPointer<BarcodeScanner> self(this);
    for (const ScannedCode &code : codes) {
        Q_EMIT detected(code);
        // Stops once an emit has destroyed the scanner; a handler that only deactivates it does
        // not end the loop.
        if (!self)
            return;
    }
}

void BarcodeScanner::setCameraAvailable(bool available)
{
    if (m_cameraAvailable == available)
        return;
    m_cameraAvailable = available;
    Q_EMIT cameraAvailableChanged();
}

void BarcodeScanner::setErrorString(const QString &text)
{
    if (m_errorString == text)
        return;
    m_errorString = text;
    Q_EMIT errorStringChanged();
}

void BarcodeScanner::setTorchSupported(bool supported)
{
    if (m_torchSupported == supported)
        return;
    m_torchSupported = supported;
    Q_EMIT torchSupportedChanged();
}
