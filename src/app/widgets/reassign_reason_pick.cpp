/*
 * Holds the state of the reassign reason sheet: a fixed reason list, the chosen reason and the
 * latest remark. select matches a tapped value against the list, and onInputChange keeps the
 * trimmed remark. confirm hands both to the callback only while a reason is chosen and the dialog
 * is open.
 */
#include "reassign_reason_pick.h"

using namespace Qt::StringLiterals;

ReassignReasonPickState::ReassignReasonPickState(Callback onReasonConfirm, const QString &taskTitle,
                                                 const QString &targetName, QObject *parent)
    : DialogHandle(parent), m_onReasonConfirm(std::move(onReasonConfirm)), m_taskTitle(taskTitle),
      m_targetName(targetName)
{}

QList<AbnormalType> ReassignReasonPickState::defaultReasons()
{
    const QStringList names{u"骑手主动要单"_s, u"顺路单没派"_s, u"派单不顺路"_s, u"系统派单少"_s,
                            u"可车送"_s,       u"车坏了"_s,     u"未打包完成"_s, u"其他原因"_s};
    QList<AbnormalType> reasons;
    // Each reason's value is its index, 0 to 7 in display order, and select matches on that value.
    for (qsizetype i = 0; i < names.size(); ++i)
        reasons.append({names.at(i), i});
    return reasons;
}

QString ReassignReasonPickState::question() const
{
    const auto plain = [](const QString &text) {
        // Escaping keeps a title or name containing "<" or "&" from being read as markup.
        return u"<font color=\"#333333\">"_s + text.toHtmlEscaped() + u"</font>"_s;
    };
    const auto bold = [](const QString &text) {
        return u"<b><font color=\"#DD000000\">"_s + text.toHtmlEscaped() + u"</font></b>"_s;
    };
    return plain(u"确认要将 "_s) + bold(m_taskTitle) + plain(u" 改派给 "_s) + bold(m_targetName + u' ') +
           plain(u"? "_s);
}

void ReassignReasonPickState::select(int value)
{
    for (const AbnormalType &reason : std::as_const(m_reasons)) {
        if (reason.value == value) {
            // Selecting the current reason again emits nothing.
            if (m_selectedReason == reason)
                return;
            m_selectedReason = reason;
            Q_EMIT selectedReasonChanged();
            return;
        }
    }
}

void ReassignReasonPickState::onInputChange(const QString &text)
{
    // trimmed() also strips the full-width space U+3000 a Chinese keyboard types.
    m_remarkText = text.trimmed();
}

void ReassignReasonPickState::confirm()
{
    if (!canConfirm() || !isOpen())
        return;
    // Without a callback, confirming does nothing. Before any input the remark is unset, and it is
    // sent as an empty string.
    if (m_onReasonConfirm)
        m_onReasonConfirm(m_selectedReason, m_remarkText.value_or(QString()));
}
