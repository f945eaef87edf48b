/*
 * Opens URLs through a replaceable opener, only for valid URLs whose lower-cased scheme is in the
 * allowed set, and records and signals each URL it handed over successfully.
 */
#include "platform/launcher/launcher.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

Launcher::Launcher(QObject *parent)
    : QObject(parent), m_schemes{u"http"_s, u"https"_s},
      m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{}

bool Launcher::canLaunch(const QUrl &url) const
{
    return url.isValid() && m_schemes.contains(url.scheme().toLower());
}

bool Launcher::launch(const QUrl &url)
{
    // A refused scheme, a missing opener or a failing opener leaves no record and no signal.
    if (!canLaunch(url) || !m_opener || !m_opener(url))
        return false;
    m_launched.append(url);
    Q_EMIT urlLaunched(url);
    return true;
}
