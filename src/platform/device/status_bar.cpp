/*
 * Keeps the status bar style, signalling only on a real change.
 */
#include "status_bar.h"

StatusBar::StatusBar(QObject *parent) : QObject(parent) {}

void StatusBar::setStyle(Style style)
{
    if (m_style == style)
        return;
    m_style = style;
    Q_EMIT styleChanged();
}
