/*
 * Wraps one RiderPanel for QML. It re-sends the panel's change signal and reads the rider from the
 * page's "rider" argument. The banner helpers pass the rider's end time to the panel's static
 * functions, together with this page's remainPrefix.
 */
#include "rider_panel_controller.h"

using namespace Qt::StringLiterals;

RiderPanelController::RiderPanelController(QObject *parent) : PageController(parent)
{
    // Re-sent, so QML bindings on the rider card refresh after each change.
    connect(&m_panel, &RiderPanel::riderChanged, this, &RiderPanelController::riderChanged);
}

void RiderPanelController::onInit(const QVariantMap &arguments)
{
    m_panel.setRider(arguments.value(u"rider"_s));
}

void RiderPanelController::setUrlUtil(UrlUtil *value)
{
    // Setting the same object again sends no signal.
    if (m_urlUtil == value)
        return;
    m_urlUtil = value;
    m_panel.setUrlUtil(value);
    Q_EMIT servicesChanged();
}

void RiderPanelController::showRoleDrop(QPointF, QSizeF)
{
    m_panel.showRoleDrop();
}

bool RiderPanelController::showsBanner(qint64 nowMs) const
{
    // A rider with no end time never shows the banner. bannerText's fallback of 0 only matters if
    // it is called anyway.
    return rider().waitingEndTime && RiderPanel::waiting(QVariant(*rider().waitingEndTime), nowMs);
}

QString RiderPanelController::bannerText(qint64 nowMs) const
{
    return RiderPanel::waitingText(rider().waitingEndTime.value_or(0), nowMs, remainPrefix());
}
