#include "confirm_dialog_state.h"

#include "app/navigation/component_finder.h"

ConfirmDialogState::ConfirmDialogState(const QString &title, Options options, QObject *parent)
    : DialogHandle(parent), m_title(title), m_options(std::move(options))
{
    if (m_options.contentWidget) {
        m_contentWidgetUrl = ComponentFinder::urlFor(m_options.contentWidget->view);
        for (const QVariant &value : std::as_const(m_options.contentWidget->properties)) {
            QObject *object = value.value<QObject *>();
            if (object && !object->parent())
                object->setParent(this);
        }
    }
}

QString ConfirmDialogState::content() const
{
    return m_options.contentWidget ? QString() : m_options.content.value_or(QString());
}

QVariantMap ConfirmDialogState::contentWidgetProperties() const
{
    return m_options.contentWidget ? m_options.contentWidget->properties : QVariantMap();
}

void ConfirmDialogState::confirm()
{
    if (m_confirmed || !isOpen())
        return;
    m_confirmed = true;
    // Close first: an action that opens a page at once keeps it, and one that
    // closes something (now or after its request) closes what lies beneath.
    close();
    if (m_options.onConfirm)
        m_options.onConfirm();
}

void ConfirmDialogState::cancel()
{
    if (m_confirmed || !isOpen())
        return;
    // A given cancel action decides itself whether the dialog closes, so it
    // runs on every tap while the dialog stays; without one, the first tap closes.
    if (m_options.onCancel) {
        m_options.onCancel();
        return;
    }
    if (m_cancelled)
        return;
    m_cancelled = true;
    close();
}
