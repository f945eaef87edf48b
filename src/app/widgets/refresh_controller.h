#pragma once

#include "app/utils/refresh_control_util.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The state of one pull-to-refresh list: what its header and footer show, and
// when a gesture asks the page to refresh or to load more. A page controller
// may own one and finish the work itself; PullToRefreshList makes its own
// otherwise. A pull starts one refresh and reaching the end one load: further
// gestures are ignored until the page reports the work finished.
class RefreshController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RefreshIndicatorConfig header READ header WRITE setHeader NOTIFY textsChanged)
    Q_PROPERTY(RefreshIndicatorConfig footer READ footer WRITE setFooter NOTIFY textsChanged)
    Q_PROPERTY(Mode headerMode READ headerMode NOTIFY headerModeChanged)
    Q_PROPERTY(Mode footerMode READ footerMode NOTIFY footerModeChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY textsChanged)
    Q_PROPERTY(QString headerMessage READ headerMessage NOTIFY textsChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY textsChanged)
    Q_PROPERTY(QString footerMessage READ footerMessage NOTIFY textsChanged)
    // How far the list must be pulled down for a release to start a refresh.
    Q_PROPERTY(qreal triggerOffset READ triggerOffset CONSTANT)
    // How long "done" stays before the indicator goes back, in milliseconds.
    Q_PROPERTY(int processedDuration READ processedDuration WRITE setProcessedDuration NOTIFY
                   processedDurationChanged)

public:
    enum Mode { Inactive, Drag, Armed, Processing, Processed, NoMore };
    Q_ENUM(Mode)

    explicit RefreshController(QObject *parent = nullptr);

    // The header and footer every controller starts with (start-up installs them).
    static void setDefaults(const RefreshIndicatorConfig &header, const RefreshIndicatorConfig &footer);
    [[nodiscard]] static RefreshIndicatorConfig defaultHeader();
    [[nodiscard]] static RefreshIndicatorConfig defaultFooter();

    // "%T" of an information line: the hour, a colon and the two-digit minute.
    [[nodiscard]] static QString formatMessage(const QString &text, const QTime &time);

    [[nodiscard]] RefreshIndicatorConfig header() const { return m_header; }
    void setHeader(const RefreshIndicatorConfig &header);
    [[nodiscard]] RefreshIndicatorConfig footer() const { return m_footer; }
    void setFooter(const RefreshIndicatorConfig &footer);

    [[nodiscard]] Mode headerMode() const { return m_headerMode; }
    [[nodiscard]] Mode footerMode() const { return m_footerMode; }
    [[nodiscard]] QString headerText() const { return textFor(m_header, m_headerMode); }
    [[nodiscard]] QString headerMessage() const;
    [[nodiscard]] QString footerText() const { return textFor(m_footer, m_footerMode); }
    [[nodiscard]] QString footerMessage() const;
    [[nodiscard]] QDateTime lastRefreshTime() const { return m_lastRefresh; }

    [[nodiscard]] qreal triggerOffset() const { return 70.0; }
    [[nodiscard]] int processedDuration() const { return m_processedDuration; }
    void setProcessedDuration(int milliseconds);

    // The list was pulled down by `distance` beyond its top while held.
    Q_INVOKABLE void headerPulled(qreal distance);
    // The finger left the list.
    Q_INVOKABLE void released();
    // The user scrolled the end of the list into view.
    Q_INVOKABLE void footerReached();

    // The page's refresh is done; the footer can load again.
    Q_INVOKABLE void finishRefresh();
    // The page's load is done; with `noMore` the footer stops loading.
    Q_INVOKABLE void finishLoad(bool noMore = false);
    // Lets a footer that had nothing more load again.
    Q_INVOKABLE void resetFooter();

Q_SIGNALS:
    void refresh();
    void loadMore();
    void headerModeChanged();
    void footerModeChanged();
    void textsChanged();
    void processedDurationChanged();

private:
    [[nodiscard]] static QString textFor(const RefreshIndicatorConfig &config, Mode mode);
    void setHeaderMode(Mode mode);
    void setFooterMode(Mode mode);

    RefreshIndicatorConfig m_header;
    RefreshIndicatorConfig m_footer;
    Mode m_headerMode = Inactive;
    Mode m_footerMode = Inactive;
    QDateTime m_lastRefresh = QDateTime::currentDateTime();
    int m_processedDuration = 1000;
    QTimer m_headerDone;
    QTimer m_footerDone;
};
