#include "safe_area.h"

#include <QJSEngine>
#include <QQmlEngine>

SafeArea::SafeArea(QObject *parent) : QObject(parent) {}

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
