#pragma once

#include "app/modules/rider_detail/controllers/rider_panel.h"
#include "app/modules/shared/page_controller.h"

#include <QPointF>
#include <QSizeF>
#include <QVariantMap>

class UrlUtil;

// The controls both rider detail pages share, for QML: what they show of the rider,
// the limit steppers, the type and role sheets, the waiting banner and the call.
class RiderPanelController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use one of the rider detail controllers")
    Q_PROPERTY(UrlUtil *urlUtil READ urlUtil WRITE setUrlUtil NOTIFY servicesChanged)
    Q_PROPERTY(WorkerCard rider READ riderCard NOTIFY riderChanged)

public:
    explicit RiderPanelController(QObject *parent = nullptr);

    [[nodiscard]] RiderPanel &panel() { return m_panel; }
    [[nodiscard]] const RiderModel &rider() const { return m_panel.rider(); }
    [[nodiscard]] WorkerCard riderCard() const { return m_panel.card(); }

    Q_INVOKABLE void addMaxTakeCount() { m_panel.addMaxTakeCount(); }
    Q_INVOKABLE void reduceMaxTakeCount() { m_panel.reduceMaxTakeCount(); }
    Q_INVOKABLE void addMaxTransferCount() { m_panel.addMaxTransferCount(); }
    Q_INVOKABLE void reduceTransferCount() { m_panel.reduceTransferCount(); }
    Q_INVOKABLE void switchUserType() { m_panel.switchUserType(); }
    Q_INVOKABLE void finishDispatch() { m_panel.finishDispatch(); }
    // Where the button sits does not matter to the sheet.
    Q_INVOKABLE void showRoleDrop(QPointF offset = {}, QSizeF size = {});
    Q_INVOKABLE void switchRole(int userType) { m_panel.switchRole(userType); }
    Q_INVOKABLE void callRider() { m_panel.callRider(); }

    // The banner at the clock `nowMs`: whether it shows, and its countdown.
    Q_INVOKABLE bool showsBanner(qint64 nowMs) const;
    Q_INVOKABLE QString bannerText(qint64 nowMs) const;

Q_SIGNALS:
    void riderChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    // "剩余" on the page without a map; nothing on the map page.
    [[nodiscard]] virtual QString remainPrefix() const { return {}; }

private:
    RiderPanel m_panel{this};

    UrlUtil *urlUtil() const { return m_urlUtil; }
    void setUrlUtil(UrlUtil *value);
    UrlUtil *m_urlUtil = nullptr;
};
