#include "status_bar.h"

#include "app/app_context.h"

StatusBar::StatusBar(QObject *parent) : QObject(parent) {}

StatusBar *StatusBar::create(QQmlEngine *, QJSEngine *)
{
    return AppContext::qmlInstance(&AppContext::statusBar);
}

void StatusBar::setStyle(Style style)
{
    if (m_style == style)
        return;
    m_style = style;
    Q_EMIT styleChanged();
}
