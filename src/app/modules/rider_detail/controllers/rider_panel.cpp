/*
 * Carries out the rider actions both detail pages offer, all on one shared RiderModel record. The
 * constructor gives that record to StaffConfig, whose change callback goes to changed(). setRider
 * swaps the record and must give the new one to StaffConfig again. Dialog and request callbacks
 * hold a QPointer to the panel and stop if it is gone; otherwise they change the record in place
 * and call changed(), which signals the page and redraws every list. waitingText and waiting
 * depend only on an end time in epoch seconds and a clock in milliseconds.
 */
#include "rider_panel.h"

#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/role_switch.h"
#include "app/modules/shared/staff_requests.h"
#include "app/modules/shared/url_util.h"
#include "app/utils/common_util.h"
#include "app/utils/http_util.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

RiderPanel::RiderPanel(PageController *page)
    : QObject(page), m_page(page), m_config(new StaffConfig(page, [this] { changed(); })),
      m_roleSwitch(new RoleSwitch(page))
{
    // m_rider is declared before m_config, so it already holds its default empty record here; the
    // config edits that record until setRider runs.
    m_config->setRecord(m_rider);
}

void RiderPanel::setRider(const QVariant &argument)
{
    // A shared record keeps the list's own instance, so changes made in place show in the list. A
    // map builds a fresh record. Any other argument keeps the current record, but it is still
    // handed to the config and the signal still fires.
    if (SharedRecord<RiderModel> shared = sharedRecord<RiderModel>(argument))
        m_rider = std::move(shared);
    else if (argument.canConvert<QVariantMap>())
        m_rider =
            std::make_shared<RiderModel>(RiderModel::fromJson(QJsonObject::fromVariantMap(argument.toMap())));
    // StaffConfig keeps the record it edits, so it must get each new one; otherwise its changes
    // would land on the old record.
    m_config->setRecord(m_rider);
    Q_EMIT riderChanged();
}

void RiderPanel::changed()
{
    Q_EMIT riderChanged();
    RecordRedraw::redrawAll();
}

void RiderPanel::switchUserType()
{
    // Row 1 is the second entry, so only it means part-time. Row 0 sends full-time, even when the
    // rider already is full-time.
    DialogUtil::showCommonSheet(m_page->navigator(), {u"全职"_s, u"兼职"_s},
                                [self = QPointer(this)](int row) {
                                    if (self)
                                        self->setPartTime(row == 1);
                                });
}

void RiderPanel::finishDispatch()
{
    DialogUtil::Options options;
    options.content = u"确定停止给"_s + rider().name.value_or(QString()) + u"派单?"_s;
    options.onConfirm = [self = QPointer(this)] {
        // Without an id there is no user to send, so nothing is posted.
        if (!self || !self->rider().id)
            return;
        HttpUtil(self->m_page->api())
            .post(QString::fromLatin1(finishDispatchPath), {{u"userId"_s, *self->rider().id}}, self,
                  [self](const HttpUtil::Answer &answer) {
                      if (!self || !HttpUtil::succeeded(answer))
                          return;
                      // waiting() treats an end time of zero as no wait, so the banner hides on
                      // the redraw.
                      self->m_rider->waitingEndTime = 0;
                      self->changed();
                  },
                  {.useLoading = true});
    };
    DialogUtil::showDialog(m_page->navigator(), u"提示"_s, std::move(options));
}

void RiderPanel::offlineRider(std::function<void()> done)
{
    DialogUtil::Options options;
    options.onConfirm = [self = QPointer(this), done = std::move(done)] {
        if (!self || !self->rider().id)
            return;
        HttpUtil(self->m_page->api())
            .post(QString::fromLatin1(offlinePath), {{u"userId"_s, *self->rider().id}}, self,
                  [self, done](const HttpUtil::Answer &answer) {
                      if (!self || !HttpUtil::succeeded(answer))
                          return;
                      // Offline is resting, from now; the list the rider came from moves them.
                      self->m_rider->workingState = restingState;
                      self->m_rider->workingStateTime = QDateTime::currentSecsSinceEpoch();
                      // The page's result tells the list it came from to move the rider.
                      self->m_page->setResult(true);
                      self->changed();
                      if (self->m_page->commonUtil())
                          self->m_page->commonUtil()->showToast(u"强制下线成功！"_s);
                      if (done)
                          done();
                  },
                  {.useLoading = true});
    };
    DialogUtil::showDialog(m_page->navigator(),
                           u"确定要将骑手"_s + rider().name.value_or(QString()) + u" 强制下线"_s,
                           std::move(options));
}

void RiderPanel::showRoleDrop()
{
    m_roleSwitch->showRoleDrop(rider().id.value_or(0), rider().name.value_or(QString()));
}

void RiderPanel::switchRole(int userType)
{
    m_roleSwitch->switchRole(rider().id.value_or(0), rider().name.value_or(QString()), userType);
}

void RiderPanel::callRider()
{
    if (m_urlUtil && rider().mobile)
        m_urlUtil->callWithNum(rider().name.value_or(QString()), *rider().mobile);
}

QString RiderPanel::waitingText(qint64 endTime, qint64 nowMs, const QString &remainPrefix)
{
    // Seconds left, with the clock cut to whole seconds. With endTime 1000 and nowMs 880500, now
    // is 880 and r is 120, giving 2分. An r of 45 gives 45秒, and an r of -130 gives 超时2分 (130/60 =
    // 2). An r from -1 to -59 gives 超时0分.
    const qint64 r = endTime - nowMs / 1000;
    if (r >= 60)
        return remainPrefix + QString::number(r / 60) + u"分"_s;
    if (r >= 0)
        return remainPrefix + QString::number(r) + u"秒"_s;
    return u"超时"_s + QString::number(-r / 60) + u"分"_s;
}

bool RiderPanel::waiting(const QVariant &waitingEndTime, qint64 nowMs)
{
    if (!waitingEndTime.isValid() || waitingEndTime.isNull())
        return false;
    const qint64 end = waitingEndTime.toLongLong();
    return end != 0 && end > nowMs / 1000;
}
