/*
 * A tick box's state. toggle announces the new value first as a property change, then to the
 * callback, then through the toggled signal.
 */
#include "square_select_item.h"

SquareSelectWidgetState::SquareSelectWidgetState(QObject *parent) : QObject(parent) {}

void SquareSelectWidgetState::setLabelText(const QString &text)
{
    if (m_labelText == text)
        return;
    m_labelText = text;
    Q_EMIT labelTextChanged();
}

void SquareSelectWidgetState::toggle()
{
    m_ticked = !m_ticked;
    Q_EMIT isTickedChanged();
    if (m_onToggle)
        m_onToggle(m_ticked);
    Q_EMIT toggled(m_ticked);
}
