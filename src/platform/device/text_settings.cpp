/*
 * Keeps the text-size factor and the bold switch; one changed() signal covers both, sent only on a
 * real change.
 */
#include "text_settings.h"

TextSettings::TextSettings(QObject *parent) : QObject(parent) {}

void TextSettings::setScaleFactor(qreal factor)
{
    if (qFuzzyCompare(m_scaleFactor, factor))
        return;
    m_scaleFactor = factor;
    Q_EMIT changed();
}

void TextSettings::setBoldText(bool bold)
{
    if (m_boldText == bold)
        return;
    m_boldText = bold;
    Q_EMIT changed();
}
