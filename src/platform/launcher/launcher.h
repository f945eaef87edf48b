#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

// Hands URLs to other apps: the browser, the phone dialler, map apps, the
// store. On this machine only schemes with a desktop handler can be opened;
// the dialler and the map apps are absent unless a scheme is made available.
class Launcher : public QObject
{
    Q_OBJECT

public:
    using Opener = std::function<bool(const QUrl &url)>;

    explicit Launcher(QObject *parent = nullptr);

    // Whether an app for the URL's scheme is present.
    [[nodiscard]] bool canLaunch(const QUrl &url) const;
    // Opens the URL in its app; false when nothing could open it.
    bool launch(const QUrl &url);

    // The schemes that have an app here ("http", "https" by default).
    [[nodiscard]] QSet<QString> availableSchemes() const { return m_schemes; }
    void setAvailableSchemes(const QSet<QString> &schemes) { m_schemes = schemes; }
    // What actually opens a URL (the desktop's handler by default). Tests put
    // one here that records instead of starting a program.
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Every URL handed over, in order.
    [[nodiscard]] const QList<QUrl> &launched() const { return m_launched; }

Q_SIGNALS:
    void urlLaunched(const QUrl &url);

private:
    QSet<QString> m_schemes;
    Opener m_opener;
    QList<QUrl> m_launched;
};
