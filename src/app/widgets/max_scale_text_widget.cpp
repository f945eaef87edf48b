#include "max_scale_text_widget.h"

#include "platform/device/text_settings.h"

#include <algorithm>

namespace {
QList<MaxScaleTextWidget *> s_widgets;

MaxScaleTextWidget *nearestWidget(QObject *object)
{
    while (object) {
        if (auto *widget = qobject_cast<MaxScaleTextWidget *>(object))
            return widget;
        auto *item = qobject_cast<QQuickItem *>(object);
        object = item && item->parentItem() ? item->parentItem() : object->parent();
    }
    return nullptr;
}
} // namespace

MaxScaleTextAttached::MaxScaleTextAttached(QObject *attachee) : QObject(attachee)
{
    if (auto *item = qobject_cast<QQuickItem *>(attachee))
        connect(item, &QQuickItem::parentChanged, this, &MaxScaleTextAttached::resolve);
    resolve();
}

qreal MaxScaleTextAttached::textScaleFactor() const
{
    return m_widget ? m_widget->textScaleFactor() : 1.0;
}

void MaxScaleTextAttached::resolve()
{
    MaxScaleTextWidget *widget = nearestWidget(parent());
    if (!widget)
        widget = MaxScaleTextWidget::appWidget();
    if (widget == m_widget)
        return;
    const qreal before = textScaleFactor();
    disconnect(m_connection);
    m_widget = widget;
    if (widget) {
        m_connection = connect(widget, &MaxScaleTextWidget::textScaleFactorChanged, this,
                               &MaxScaleTextAttached::changed);
        // A widget that goes away leaves the text at the design size.
        connect(widget, &QObject::destroyed, this, &MaxScaleTextAttached::resolve, Qt::UniqueConnection);
    }
    if (!qFuzzyCompare(before, textScaleFactor()))
        Q_EMIT changed();
}

MaxScaleTextWidget::MaxScaleTextWidget(QQuickItem *parent) : QQuickItem(parent)
{
    s_widgets.append(this);
    recompute();
}

MaxScaleTextWidget::~MaxScaleTextWidget()
{
    s_widgets.removeOne(this);
}

MaxScaleTextAttached *MaxScaleTextWidget::qmlAttachedProperties(QObject *object)
{
    return new MaxScaleTextAttached(object);
}

MaxScaleTextWidget *MaxScaleTextWidget::appWidget()
{
    return s_widgets.isEmpty() ? nullptr : s_widgets.first();
}

void MaxScaleTextWidget::setMaxScale(qreal scale)
{
    if (qFuzzyCompare(m_maxScale, scale))
        return;
    m_maxScale = scale;
    Q_EMIT maxScaleChanged();
    recompute();
}

void MaxScaleTextWidget::setSettings(TextSettings *settings)
{
    if (m_settings == settings)
        return;
    disconnect(m_settingsConnection);
    m_settings = settings;
    if (settings)
        m_settingsConnection =
            connect(settings, &TextSettings::changed, this, &MaxScaleTextWidget::recompute);
    Q_EMIT settingsChanged();
    recompute();
}

void MaxScaleTextWidget::recompute()
{
    const qreal platform = m_settings ? m_settings->scaleFactor() : 1.0;
    const qreal factor = std::min(platform, m_maxScale);
    if (qFuzzyCompare(m_textScaleFactor, factor))
        return;
    m_textScaleFactor = factor;
    Q_EMIT textScaleFactorChanged();
}
