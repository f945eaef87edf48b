#pragma once

#include "app/data/models/rider_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/staff_config.h"
#include "app/modules/status_list/status_list_model.h"
#include "app/widgets/worker_card.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class RoleSwitch;
class UrlUtil;

// What both rider detail pages do to the rider: the two limits, the work
// type, the role, ending the dispatch wait, forcing offline and the phone
// call. Changes are made in place on the record the rider list shares, then
// every list is asked to redraw. The two limits and the type are one update
// of the rider's settings (StaffConfig): each change tapped is sent in turn,
// and shows once the server accepted it.
class RiderPanel : public QObject
{
    Q_OBJECT

public:
    static constexpr auto finishDispatchPath = "/shop/user/finish_dispatch";
    static constexpr auto offlinePath = "/shop/user/offline";
    // The work state of a person who is offline (休息中).
    static constexpr qint64 restingState = 0;

    explicit RiderPanel(PageController *page);

    // A shared record from the rider list, or a plain map read as a new record.
    void setRider(const QVariant &argument);
    [[nodiscard]] const RiderModel &rider() const { return *m_rider; }
    [[nodiscard]] const SharedRecord<RiderModel> &shared() const { return m_rider; }
    // What the pages show of the rider.
    [[nodiscard]] WorkerCard card() const { return WorkerCard::of(*m_rider); }

    void setUrlUtil(UrlUtil *urlUtil) { m_urlUtil = urlUtil; }

    void addMaxTakeCount() { m_config->stepOrderLimit(+1); }
    void reduceMaxTakeCount() { m_config->stepOrderLimit(-1); }
    void addMaxTransferCount() { m_config->stepTransferLimit(+1); }
    void reduceTransferCount() { m_config->stepTransferLimit(-1); }
    // The type sheet: "全职" or "兼职", sent also when it is the current type.
    void switchUserType();
    void setPartTime(bool partTime) { m_config->setPartTime(partTime); }
    void finishDispatch();
    // Asks, then forces the rider offline: the record turns resting and the
    // page closes with true, for its list. `done` runs after a success.
    void offlineRider(std::function<void()> done);
    void showRoleDrop();
    // Asks to confirm turning the rider into `userType` (1 rider, 2 loader, 3 butler), then sends it.
    void switchRole(int userType);
    void callRider();

    // A change of the limits or the type is on its way.
    [[nodiscard]] bool configBusy() const { return m_config->isBusy(); }

    // The countdown of the waiting banner for an end time in epoch seconds:
    // "1分" from a minute, "59秒" below, "超时1分" once past. `remainPrefix`
    // goes before the first two ("剩余").
    [[nodiscard]] static QString waitingText(qint64 endTime, qint64 nowMs, const QString &remainPrefix = {});
    // The banner shows while the wait has an end later than now.
    [[nodiscard]] static bool waiting(const QVariant &waitingEndTime, qint64 nowMs);

Q_SIGNALS:
    void riderChanged();

private:
    void changed();

    PageController *m_page;
    UrlUtil *m_urlUtil = nullptr;
    SharedRecord<RiderModel> m_rider = std::make_shared<RiderModel>();
    StaffConfig *m_config;
    RoleSwitch *m_roleSwitch;
};
