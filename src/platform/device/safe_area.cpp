#include "safe_area.h"

#include "orientation.h"

#include <QDebug>
#include <QJSEngine>
#include <QList>
#include <QQmlEngine>
#include <QWindow>
#include <QtNumeric>

#ifdef Q_OS_IOS
#include <QScreen>
#include <QTimer>
#include <qpa/qplatformwindow.h>
#endif

SafeArea::SafeArea(QObject *parent) : QObject(parent) {}

SafeArea::~SafeArea() = default;

SafeArea *SafeArea::instance()
{
    static SafeArea *const area = new SafeArea;
    return area;
}

SafeArea *SafeArea::create(QQmlEngine *, QJSEngine *)
{
    SafeArea *area = instance();
    // Shared by every engine: none of them may delete it.
    QJSEngine::setObjectOwnership(area, QJSEngine::CppOwnership);
    return area;
}

void SafeArea::setInsets(const QMarginsF &insets)
{
    const QMarginsF clamped(qMax(0.0, insets.left()), qMax(0.0, insets.top()), qMax(0.0, insets.right()),
                            qMax(0.0, insets.bottom()));
    if (clamped == m_insets)
        return;
    m_insets = clamped;
    Q_EMIT insetsChanged();
}

std::optional<QMarginsF> SafeArea::parse(QStringView text)
{
    const QList<QStringView> parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    qreal values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !qIsFinite(values[i]) || values[i] < 0)
            return std::nullopt;
    }
    return QMarginsF(values[3], values[0], values[1], values[2]);
}

QMarginsF SafeArea::turned(const QMarginsF &upright)
{
    const qreal side = qMax(upright.top(), qMax(upright.left(), upright.right()));
    return QMarginsF(side, 0, side, qMin(upright.bottom(), 21.0));
}

void SafeArea::simulate(const QMarginsF &upright, const Orientation *orientation)
{
    m_feed = std::make_unique<QObject>();
    const auto apply = [this, upright, orientation] {
        setInsets(orientation && orientation->isLandscape() ? turned(upright) : upright);
    };
    if (orientation)
        connect(orientation, &Orientation::changed, m_feed.get(), apply);
    apply();
    if (!m_simulated) {
        m_simulated = true;
        Q_EMIT simulatedChanged();
    }
}

bool SafeArea::simulateFromEnvironment(const Orientation *orientation)
{
    const QString text = qEnvironmentVariable("STATION_SAFE_AREA");
    const std::optional<QMarginsF> upright = parse(text);
    if (!upright) {
        if (!text.isEmpty())
            qWarning().noquote() << "STATION_SAFE_AREA is not \"top,right,bottom,left\":" << text;
        return false;
    }
    simulate(*upright, orientation);
    return true;
}

void SafeArea::followWindow(QWindow *window)
{
    m_feed = std::make_unique<QObject>();
#ifdef Q_OS_IOS
    if (!window)
        return;
    QObject *feed = m_feed.get();
    const auto read = [this, window] {
        if (const QPlatformWindow *platform = window->handle())
            setInsets(QMarginsF(platform->safeAreaMargins()));
    };
    // Qt 6.4 says nothing when only the margins change: they change as the
    // phone turns, which resizes the window, and once it is first shown; the
    // screen's report covers a turn that keeps the window's size. The view
    // may lay out its new margins just after the new size: read once more
    // when the event loop comes back.
    const auto reread = [feed, read] {
        read();
        QTimer::singleShot(0, feed, read);
    };
    connect(window, &QWindow::widthChanged, feed, reread);
    connect(window, &QWindow::heightChanged, feed, reread);
    connect(window, &QWindow::visibleChanged, feed, reread);
    if (QScreen *screen = window->screen())
        connect(screen, &QScreen::orientationChanged, feed, reread);
    reread();
#else
    // A desktop window has no safe area of its own.
    Q_UNUSED(window)
#endif
}
