/*
 * Works out a countdown banner's text and its overdue flag from inputs set by QML. Each setter
 * stores its value, emits the shared inputChanged and calls recompute. Each change of nowMs also
 * calls recompute. recompute emits textChanged only when the text or the overdue flag changes, and
 * color and overdue share that signal.
 */
#include "app/widgets/template_countdown_view.h"

#include "app/utils/ui_util.h"
#include "app/widgets/common_countdown_view.h"

using namespace Qt::StringLiterals;

namespace {
bool isText(const QVariant &value)
{
    // Only a true QString counts as text: a number does not.
    return value.typeId() == QMetaType::QString;
}
} // namespace

TemplateCountdownState::TemplateCountdownState(QObject *parent) : QObject(parent) {}

QString TemplateCountdownState::iconFor(const QVariant &iconIndex)
{
    // A value that is not an integer falls to 0 and so gets no icon.
    switch (UIUtil::integerOf(iconIndex).value_or(0)) {
    case 1:
        return u"assets/svg/waiting_order.svg"_s;
    case 2:
        return u"assets/svg/wait_load.svg"_s;
    case 3:
        return u"assets/svg/departed.svg"_s;
    case 4:
        return u"assets/svg/arrived.svg"_s;
    default:
        return {};
    }
}

QString TemplateCountdownState::fill(const QString &pattern, const QString &count)
{
    static const QString token = u"${timestamp}"_s;
    QString text = pattern;
    // Only the first token is replaced, so "A${timestamp}B${timestamp}" with "5" becomes
    // "A5B${timestamp}".
    const qsizetype at = text.indexOf(token);
    if (at >= 0)
        text.replace(at, token.size(), count);
    return text;
}

void TemplateCountdownState::assign(QVariant &member, const QVariant &value)
{
    // The type is compared as well, so a value that is equal but of another type still counts as a
    // change.
    if (member == value && member.typeId() == value.typeId())
        return;
    member = value;
    Q_EMIT inputChanged();
    recompute();
}

void TemplateCountdownState::setTimestamp(const QVariant &value)
{
    assign(m_timestamp, value);
}

void TemplateCountdownState::setNormalTemplate(const QVariant &value)
{
    assign(m_normalTemplate, value);
}

void TemplateCountdownState::setOverTimeTemplate(const QVariant &value)
{
    assign(m_overTimeTemplate, value);
}

void TemplateCountdownState::setPlaceholder(const QVariant &value)
{
    assign(m_placeholder, value);
}

void TemplateCountdownState::setIconIndex(const QVariant &value)
{
    assign(m_iconIndex, value);
}

void TemplateCountdownState::setNowMs(qint64 nowMs)
{
    if (m_nowMs == nowMs)
        return;
    m_nowMs = nowMs;
    Q_EMIT nowMsChanged();
    recompute();
}

QColor TemplateCountdownState::color() const
{
    return QColor::fromRgba(m_overdue ? Countdown::overdueColor : normalColor);
}

bool TemplateCountdownState::showsPlaceholder() const
{
    return isText(m_placeholder);
}

void TemplateCountdownState::recompute()
{
    const std::optional<qint64> end = Countdown::timeOf(m_timestamp);
    // Until nowMs is set, the previous text and flag stay as they are.
    if (end && m_nowMs <= 0)
        return; // the clock has not ticked yet
    QString text;
    bool overdue = false;
    if (!end) {
        // Nothing to count towards: an absent time counts as 0, long past, so
        // a fixed placeholder shows as overdue.
        overdue = true;
        if (showsPlaceholder())
            text = m_placeholder.toString();
    } else {
        const CountdownReading reading = Countdown::read(*end, m_nowMs);
        overdue = reading.overdue;
        const QVariant &pattern = overdue ? m_overTimeTemplate : m_normalTemplate;
        // A text placeholder takes precedence over both templates. A pattern that is not text
        // leaves the text empty.
        if (showsPlaceholder())
            text = m_placeholder.toString();
        else if (isText(pattern))
            text = fill(pattern.toString(), reading.count);
    }
    if (text == m_text && overdue == m_overdue)
        return;
    m_text = text;
    m_overdue = overdue;
    Q_EMIT textChanged();
}
