#pragma once

#include "platform/map/map_view.h"

#include <QBuffer>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

// A map filling a phone-sized offscreen window, and pictures to put on it.
namespace MapTest {

constexpr QRgb iconColour = 0xFFE91E63u;

inline QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A marker picture in one colour, 20 by 30 unless told.
inline QByteArray solidIcon(QSize size = {20, 30})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(iconColour));
    return png(image);
}

inline bool sameColour(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

inline QString hex(QRgb c)
{
    return QString::number(c, 16);
}

// Two fingers from (a0, b0) to (a1, b1) through `path`, which gives both at a fraction of the way.
template<typename Path> void twoFingers(QWindow *window, QPointingDevice *device, Path path, int steps = 12)
{
    const auto [a0, b0] = path(0.0);
    QTest::touchEvent(window, device).press(0, a0.toPoint(), window).press(1, b0.toPoint(), window);
    for (int i = 1; i <= steps; ++i) {
        const auto [a, b] = path(double(i) / steps);
        QTest::touchEvent(window, device).move(0, a.toPoint(), window).move(1, b.toPoint(), window);
    }
    const auto [a1, b1] = path(1.0);
    QTest::touchEvent(window, device).release(0, a1.toPoint(), window).release(1, b1.toPoint(), window);
}

inline std::pair<QPointF, QPointF> pair(QPointF a, QPointF b)
{
    return {a, b};
}

struct MapWindow
{
    explicit MapWindow(QSize size = {390, 600})
    {
        window.resize(size);
        map = new MapView(window.contentItem());
        map->setSize(size);
        window.show();
    }

    bool waitReady()
    {
        if (map->isReady())
            return true;
        QSignalSpy ready(map, &MapView::ready);
        return ready.wait(5000);
    }

    // The next frame, whatever the frame rate allows.
    QImage grab()
    {
        map->update();
        return window.grabWindow();
    }

    [[nodiscard]] MapController *controller() const { return map->controller(); }
    // Whether the scene graph drawing is the one the run asks for (QT_QUICK_BACKEND): the
    // tests that look at pixels run under both, and a quiet fallback would test one twice.
    [[nodiscard]] bool drawnByTheSceneGraphAsked() const
    {
        const bool software = window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        return software == (qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software"));
    }
    [[nodiscard]] QPointF centre() const { return {map->width() / 2, map->height() / 2}; }

    QQuickWindow window;
    MapView *map = nullptr;
};

} // namespace MapTest
