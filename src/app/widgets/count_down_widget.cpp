/*
 * Drives a verification-code button. tap() enters sending and, once per cycle, hands the page a
 * CodeCountdownStarter through tapCallback. The starter's start() runs startTimer and its cancel()
 * runs reset. A one-second QTimer calls tick, which counts m_count down to zero and then restores
 * it to m_seconds. Every visible change goes out through the single changed signal.
 */
#include "app/widgets/count_down_widget.h"

using namespace Qt::StringLiterals;

CodeCountdownStarter::CodeCountdownStarter(LoginFormCodeState *state) : QObject(state), m_state(state) {}

void CodeCountdownStarter::start()
{
    // The starter is the state's child: while it exists, so does the state.
    m_state->startTimer();
}

void CodeCountdownStarter::cancel()
{
    m_state->reset();
}

std::function<void()> CodeCountdownStarter::asFunction()
{
    // The pointer goes null once the starter is deleted with its state, so a late call does
    // nothing.
    return [self = QPointer<CodeCountdownStarter>(this)] {
        if (self)
            self->start();
    };
}

LoginFormCodeState::LoginFormCodeState(QObject *parent)
    : QObject(parent), m_text(u"获取验证码"_s), m_starter(new CodeCountdownStarter(this))
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &LoginFormCodeState::tick);
}

void LoginFormCodeState::setSeconds(int seconds)
{
    if (m_seconds == seconds)
        return;
    m_seconds = seconds;
    // Only an idle button takes the new length at once; a running count keeps its own.
    if (!m_counting)
        m_count = seconds;
    Q_EMIT secondsChanged();
    Q_EMIT changed();
}

void LoginFormCodeState::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    Q_EMIT availableChanged();
    Q_EMIT changed();
}

QString LoginFormCodeState::displayText() const
{
    // Unless the button is available or sending, it shows the default label whatever m_text holds,
    // such as a leftover "重新发送".
    if (m_available || m_sending)
        return u"  "_s + m_text + u"  "_s;
    return u"  获取验证码 "_s;
}

QColor LoginFormCodeState::textColor() const
{
    const bool active = (m_available || m_sending) && m_styleAvailable;
    return QColor::fromRgba(active ? availableColor : unavailableColor);
}

bool LoginFormCodeState::tappable() const
{
    // A running count, or one not yet refilled to m_seconds, blocks taps. Repeat taps while
    // sending pass, but tap() emits tapCallback only on the first.
    return (m_available || m_sending) && m_count == m_seconds && !m_counting;
}

void LoginFormCodeState::tap()
{
    if (!tappable())
        return;
    m_text = u"发送中..."_s;
    const bool first = !m_sending;
    m_sending = true;
    Q_EMIT changed();
    if (first)
        Q_EMIT tapCallback(m_starter);
}

void LoginFormCodeState::startTimer()
{
    // A second start would run a second timer and count at double speed.
    if (m_counting)
        return;
    m_counting = true;
    if (!m_manualTicks)
        m_timer.start();
    m_styleAvailable = false;
    m_text = u"已发送%1s"_s.arg(m_count);
    Q_EMIT changed();
}

void LoginFormCodeState::cancelTimer()
{
    m_sending = false;
    m_counting = false;
    m_timer.stop();
}

void LoginFormCodeState::reset()
{
    if (m_counting)
        return;
    // Clearing sending here means the next accepted tap emits tapCallback again.
    cancelTimer();
    m_count = m_seconds;
    m_styleAvailable = true;
    m_text = u"获取验证码"_s;
    Q_EMIT changed();
}

void LoginFormCodeState::tick()
{
    if (!m_counting)
        return;
    // With 60 seconds, ticks show 59 down to 1, the 60th tick shows "重新发送", and the 61st stops the
    // timer, refills the count to 60 and restores the colour.
    if (m_count == 0) {
        cancelTimer();
        m_count = m_seconds;
        m_styleAvailable = true;
        Q_EMIT changed();
        return;
    }
    --m_count;
    m_text = m_count == 0 ? u"重新发送"_s : u"已发送%1s"_s.arg(m_count);
    Q_EMIT changed();
}
