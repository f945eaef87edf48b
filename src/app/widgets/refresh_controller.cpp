/*
 * Runs the header and footer of a pull-to-refresh list as two small state machines. While pulled,
 * the header goes Inactive, Drag or Armed. A release while armed makes it Processing and emits
 * refresh; finishRefresh makes it Processed, and its timer returns it to Inactive. The footer goes
 * Processing when the end is reached and emits loadMore, then becomes Processed and returns to
 * Inactive, or stays NoMore until resetFooter or a new refresh. Every mode change also emits
 * textsChanged, since the shown texts follow the mode.
 */
#include "refresh_controller.h"

using namespace Qt::StringLiterals;

namespace {
// Process-wide defaults, copied by each controller when it is constructed; setDefaults affects
// only controllers made afterwards.
RefreshIndicatorConfig s_defaultHeader;
RefreshIndicatorConfig s_defaultFooter;
} // namespace

RefreshController::RefreshController(QObject *parent)
    : QObject(parent), m_header(s_defaultHeader), m_footer(s_defaultFooter)
{
    for (QTimer *timer : {&m_headerDone, &m_footerDone}) {
        timer->setSingleShot(true);
        timer->setInterval(m_processedDuration);
    }
    connect(&m_headerDone, &QTimer::timeout, this, [this] { setHeaderMode(Inactive); });
    connect(&m_footerDone, &QTimer::timeout, this, [this] { setFooterMode(Inactive); });
}

void RefreshController::setDefaults(const RefreshIndicatorConfig &header,
                                    const RefreshIndicatorConfig &footer)
{
    s_defaultHeader = header;
    s_defaultFooter = footer;
}

RefreshIndicatorConfig RefreshController::defaultHeader()
{
    return s_defaultHeader;
}

RefreshIndicatorConfig RefreshController::defaultFooter()
{
    return s_defaultFooter;
}

QString RefreshController::formatMessage(const QString &text, const QTime &time)
{
    QString result = text;
    // Example: "Updated %T" at 9:05 gives "Updated 9:05", with the hour unpadded and the minute
    // padded to two digits; every "%T" is replaced.
    return result.replace(u"%T"_s, u"%1:%2"_s.arg(time.hour()).arg(time.minute(), 2, 10, QChar(u'0')));
}

void RefreshController::setHeader(const RefreshIndicatorConfig &header)
{
    if (m_header == header)
        return;
    m_header = header;
    Q_EMIT textsChanged();
}

void RefreshController::setFooter(const RefreshIndicatorConfig &footer)
{
    if (m_footer == footer)
        return;
    m_footer = footer;
    Q_EMIT textsChanged();
}

QString RefreshController::headerMessage() const
{
    // The time is that of the last finished refresh, or the controller's creation time before any
    // refresh.
    return m_header.showMessage ? formatMessage(m_header.messageText, m_lastRefresh.time()) : QString();
}

QString RefreshController::footerMessage() const
{
    return m_footer.showMessage ? formatMessage(m_footer.messageText, m_lastRefresh.time()) : QString();
}

void RefreshController::setProcessedDuration(int milliseconds)
{
    if (m_processedDuration == milliseconds)
        return;
    m_processedDuration = milliseconds;
    m_headerDone.setInterval(milliseconds);
    m_footerDone.setInterval(milliseconds);
    Q_EMIT processedDurationChanged();
}

QString RefreshController::textFor(const RefreshIndicatorConfig &config, Mode mode)
{
    switch (mode) {
    // A resting header shows the same text as a pull that is not yet far enough.
    case Inactive:
    case Drag:
        return config.dragText;
    case Armed:
        return config.armedText;
    case Processing:
        return config.processingText;
    case Processed:
        return config.processedText;
    case NoMore:
        return config.noMoreText;
    }
    return {};
}

void RefreshController::headerPulled(qreal distance)
{
    // One refresh per gesture: a list that is refreshing or loading ignores pulls.
    if (m_headerMode == Processing || m_headerMode == Processed || m_footerMode == Processing)
        return;
    // A distance at or below the top resets the header to Inactive. With the 70-point trigger, a
    // pull of 40 gives Drag and a pull of 70 gives Armed.
    if (distance <= 0)
        setHeaderMode(Inactive);
    else
        setHeaderMode(distance >= triggerOffset() ? Armed : Drag);
}

void RefreshController::released()
{
    if (m_headerMode == Drag) {
        setHeaderMode(Inactive);
    } else if (m_headerMode == Armed) {
        // A fresh first page may have more behind it again.
        m_footerDone.stop();
        // The footer cannot be Processing here, because a pull is ignored while it loads and
        // loading is refused while the header is armed.
        setFooterMode(Inactive);
        setHeaderMode(Processing);
        Q_EMIT refresh();
    }
}

void RefreshController::footerReached()
{
    // Only an Inactive footer loads, so Processed waits for its timer and NoMore waits for a
    // reset.
    if (m_footerMode != Inactive || m_headerMode == Processing || m_headerMode == Armed)
        return;
    setFooterMode(Processing);
    Q_EMIT loadMore();
}

void RefreshController::finishRefresh()
{
    if (m_headerMode != Processing)
        return;
    // Stamped before the mode change, so the textsChanged it emits already carries the new time.
    m_lastRefresh = QDateTime::currentDateTime();
    setHeaderMode(Processed);
    m_headerDone.start();
}

void RefreshController::finishLoad(bool noMore)
{
    if (m_footerMode != Processing)
        return;
    if (noMore) {
        // NoMore starts no timer; it stays until resetFooter or a released armed pull.
        setFooterMode(NoMore);
        return;
    }
    setFooterMode(Processed);
    m_footerDone.start();
}

void RefreshController::resetFooter()
{
    if (m_footerMode != NoMore)
        return;
    setFooterMode(Inactive);
}

void RefreshController::setHeaderMode(Mode mode)
{
    if (m_headerMode == mode)
        return;
    m_headerMode = mode;
    Q_EMIT headerModeChanged();
    Q_EMIT textsChanged();
}

void RefreshController::setFooterMode(Mode mode)
{
    if (m_footerMode == mode)
        return;
    m_footerMode = mode;
    Q_EMIT footerModeChanged();
    Q_EMIT textsChanged();
}
