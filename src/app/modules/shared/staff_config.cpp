/*
 * Queues the stepper and work-type taps for a rider's record and sends them one at a time to the
 * config update. sendNext builds a request only when nothing is in flight, from the record as the
 * server last confirmed it; the reply applies the change to the shared record, runs the applied
 * callback and resumes the queue.
 */
#include "app/modules/shared/staff_config.h"

#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/staff_requests.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

namespace {

// The stepper offers a plus below the top and a minus above the bottom.
bool offered(qint64 value, int step)
{
    // For a step of +1 a value of 10 or more is not raised; for any other step a value of 1 or
    // less is not lowered. So from 10 a +1 tap is dropped.
    return step > 0 ? value < StaffConfig::maxLimit : value > StaffConfig::minLimit;
}

} // namespace

StaffConfig::StaffConfig(PageController *page, std::function<void()> applied)
    : QObject(page), m_page(page), m_applied(std::move(applied))
{}

void StaffConfig::enqueue(const Change &change)
{
    m_waiting.append(change);
    sendNext();
}

void StaffConfig::sendNext()
{
    while (!m_sending.isBusy() && !m_waiting.isEmpty()) {
        const Change change = m_waiting.takeFirst();
        const RiderModel &record = *m_record;
        // A record without an id cannot be addressed, so the change is dropped and the loop moves
        // on to the next.
        if (!record.id)
            continue;
        // Every form carries the order limit; a missing one goes as 0.
        const qint64 orderLimit = record.maxOrderCount.value_or(0);
        QVariantMap form{{u"userId"_s, *record.id}, {u"maxOrderCount"_s, orderLimit}};
        std::function<void(RiderModel &)> apply;
        switch (change.field) {
        case Field::OrderLimit: {
            if (!offered(orderLimit, change.step))
                continue;
            const qint64 value = orderLimit + change.step;
            form.insert(u"maxOrderCount"_s, value);
            apply = [value](RiderModel &r) { r.maxOrderCount = value; };
            break;
        }
        case Field::TransferLimit: {
            const qint64 transferLimit = record.maxTransferCount.value_or(0);
            if (!offered(transferLimit, change.step))
                continue;
            const qint64 value = transferLimit + change.step;
            form.insert(u"maxTransferCount"_s, value);
            apply = [value](RiderModel &r) { r.maxTransferCount = value; };
            break;
        }
        case Field::PartTime:
            form.insert(u"isPartTime"_s, change.partTime);
            apply = [partTime = change.partTime](RiderModel &r) { r.isPartTime = partTime; };
            break;
        }
        if (!m_sending.take())
            return;
        HttpUtil(m_page->api())
            .post(QString::fromLatin1(StaffRequests::configPath), form, this,
                  [this, apply = std::move(apply)](const HttpUtil::Answer &answer) {
                      m_sending.release();
                      if (HttpUtil::succeeded(answer)) {
                          apply(*m_record);
                          if (m_applied)
                              m_applied();
                      }
                      // Runs after the guard is freed, so the next waiting change starts from the
                      // record just updated, or as it was after a refusal.
                      sendNext();
                  },
                  {.useLoading = true});
    }
}
