#pragma once

#include "app/data/models/rider_model.h"
#include "app/modules/shared/page_controller.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// The settings of a rider or a butler: the order limit, the transfer limit
// and the work type are one update (StaffRequests::configPath) that always
// carries the order limit. Every change the manager taps reaches the server,
// in the order tapped, one at a time: a change waits for the one in flight,
// and is built only when its turn comes, from the values the server has
// confirmed by then. So no request carries a limit another change has
// replaced, and after a refused change the next one goes on from what the
// server still has. A step the stepper would no longer offer from the value
// reached by then (past 10, under 1) is not sent.
//
// The record changes, in place, only once the server accepted a change;
// `applied` then runs, for the page to redraw.
class StaffConfig : public QObject
{
    Q_OBJECT

public:
    static constexpr int minLimit = 1;
    static constexpr int maxLimit = 10;

    StaffConfig(PageController *page, std::function<void()> applied);

    // The record changes go to; the one the list shares, so its row shows them too.
    void setRecord(std::shared_ptr<RiderModel> record) { m_record = std::move(record); }

    // One step (+1 or -1) of the order limit or of the transfer limit.
    void stepOrderLimit(int step) { enqueue({Field::OrderLimit, step}); }
    void stepTransferLimit(int step) { enqueue({Field::TransferLimit, step}); }
    // Sent also when it is the current type.
    void setPartTime(bool partTime) { enqueue({Field::PartTime, 0, partTime}); }

    // A change is on its way to the server.
    [[nodiscard]] bool isBusy() const { return m_sending.isBusy(); }

private:
    enum class Field { OrderLimit, TransferLimit, PartTime };
    struct Change
    {
        Field field;
        int step = 0;
        bool partTime = false;
    };

    void enqueue(const Change &change);
    void sendNext();

    PageController *m_page;
    std::function<void()> m_applied;
    std::shared_ptr<RiderModel> m_record = std::make_shared<RiderModel>();
    QList<Change> m_waiting;
    BusyGuard m_sending;
};
