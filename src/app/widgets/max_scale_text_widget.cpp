/*
 * Derives a capped text scale for each QML engine. Each MaxScaleTextWidget keeps the smaller of
 * its TextSettings factor and its maxScale, and recomputes when either changes. Widgets join a
 * shared list in classBegin, in QML creation order. Each engine's TextScale singleton follows the
 * first listed widget of its own engine and forwards that widget's changes. When that widget is
 * destroyed, or when no widget existed yet, the singletons adopt again from the list.
 */
#include "max_scale_text_widget.h"

#include "platform/device/text_settings.h"

#include <QQmlEngine>

#include <algorithm>

namespace {
// Widgets of every engine in the order QML began them: a parent before its children.
QList<MaxScaleTextWidget *> s_widgets;
// Every live TextScale singleton, so that widgets can make them adopt again.
QList<TextScale *> s_scales;
} // namespace

MaxScaleTextWidget::MaxScaleTextWidget(QQuickItem *parent) : QQuickItem(parent)
{
    recompute();
}

MaxScaleTextWidget::~MaxScaleTextWidget()
{
    // A widget never begun by QML is in no list, and no singleton follows it.
    if (!s_widgets.removeOne(this))
        return;
    for (TextScale *scale : std::as_const(s_scales)) {
        if (scale->m_widget == this)
            scale->adopt();
    }
}

void MaxScaleTextWidget::classBegin()
{
    QQuickItem::classBegin();
    s_widgets.append(this);
    // Only singletons without a widget adopt here; one already following an earlier, outer widget
    // keeps it.
    for (TextScale *scale : std::as_const(s_scales)) {
        if (!scale->m_widget)
            scale->adopt();
    }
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
    // Example: a platform factor of 1.3 with maxScale 1.15 gives 1.15, and 0.85 gives 0.85.
    const qreal platform = m_settings ? m_settings->scaleFactor() : 1.0;
    const qreal factor = std::min(platform, m_maxScale);
    if (qFuzzyCompare(m_textScaleFactor, factor))
        return;
    m_textScaleFactor = factor;
    Q_EMIT textScaleFactorChanged();
}

TextScale::TextScale(QQmlEngine *engine) : m_engine(engine)
{
    s_scales.append(this);
    adopt();
}

TextScale *TextScale::create(QQmlEngine *engine, QJSEngine *)
{
    return new TextScale(engine);
}

TextScale::~TextScale()
{
    s_scales.removeOne(this);
}

void TextScale::adopt()
{
    // Kept so that factorChanged fires only when switching widgets changes the value, e.g. from
    // 1.15 to the next widget's 1.0, or to 1.0 when none is left.
    const qreal before = factor();
    disconnect(m_widgetConnection);
    const auto own = std::find_if(s_widgets.cbegin(), s_widgets.cend(), [this](MaxScaleTextWidget *widget) {
        return qmlEngine(widget) == m_engine;
    });
    m_widget = own == s_widgets.cend() ? nullptr : *own;
    if (m_widget)
        m_widgetConnection =
            connect(m_widget, &MaxScaleTextWidget::textScaleFactorChanged, this, &TextScale::factorChanged);
    if (!qFuzzyCompare(before, factor()))
        Q_EMIT factorChanged();
}
