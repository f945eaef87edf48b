/*
 * Builds the offline cabinet-open QR content from a day code and the typed box number, and keeps
 * the day code current. onInit sets box 1, computes the day code and arms a single-shot timer for
 * just past the next local midnight. Each timeout recomputes the code and arms the timer again.
 * Changes to the box, cabinet value or day code are announced through contentChanged.
 */
#include "app/modules/offline_qrcode/controllers/offline_qrcode_controller.h"

#include "app/data/models/vehicle_model.h"
#include "app/utils/common_util.h"
#include "app/utils/date_util.h"
#include "build_config.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A little past midnight, so that the new day has begun when the timer runs.
constexpr qint64 midnightMarginMs = 50;

} // namespace

OfflineQrcodeController::OfflineQrcodeController(QObject *parent)
    : PageController(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_cabinetValue(QString::fromLatin1(BuildConfig::cabinetValue))
{
    m_midnight.setSingleShot(true);
    m_midnight.setTimerType(Qt::PreciseTimer);
    // The timer is single-shot and re-armed from inside, so each day's wait is measured afresh
    // from the clock.
    connect(&m_midnight, &QTimer::timeout, this, [this] {
        updateDayCode();
        scheduleMidnight();
    });
}

void OfflineQrcodeController::onInit(const QVariantMap &)
{
    m_boxNumber = u"1"_s;
    updateDayCode();
    scheduleMidnight();
    Q_EMIT contentChanged();
}

void OfflineQrcodeController::setBoxNumber(const QString &text)
{
    if (m_boxNumber == text)
        return;
    m_boxNumber = text;
    Q_EMIT contentChanged();
}

QString OfflineQrcodeController::caption() const
{
    if (m_cabinetValue.isEmpty())
        return QString::fromUtf16(noCabinetValueHint);
    return m_boxNumber.isEmpty() ? u"请输入货箱号生成开箱码"_s : m_boxNumber + u"号货箱开箱码"_s;
}

QString OfflineQrcodeController::content() const
{
    static const QRegularExpression wholeNumber(u"^[0-9]+$"_s);
    // Only all-digit box numbers give a code; for example, box 3 appends index 2 to the day code.
    if (m_dayCode.isEmpty() || !wholeNumber.match(m_boxNumber).hasMatch())
        return {};
    return m_dayCode + QString::number(m_boxNumber.toInt() - 1);
}

void OfflineQrcodeController::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // Before the page has started, nothing is computed or armed here; onInit does both with the
    // new clock.
    if (isStarted()) {
        updateDayCode();
        scheduleMidnight();
    }
}

void OfflineQrcodeController::setCabinetValue(const QString &value)
{
    if (m_cabinetValue == value)
        return;
    m_cabinetValue = value;
    if (isStarted())
        updateDayCode();
    Q_EMIT contentChanged();
}

void OfflineQrcodeController::redraw()
{
    updateDayCode();
    Q_EMIT contentChanged();
}

QString OfflineQrcodeController::dayCodeFor(qint64 epochMs, const QString &cabinetValue)
{
    if (cabinetValue.isEmpty())
        return {};
    const QString day = DateUtil::formatDateMs(epochMs, u"yyyyMMdd"_s);
    // An empty cabinet value has already returned empty above, so no code is ever made from the
    // date alone.
    return QString::fromLatin1(prefix) + CommonUtil::generateMd5(day + cabinetValue).left(8);
}

void OfflineQrcodeController::updateDayCode()
{
    const QString dayCode = dayCodeFor(m_clock(), m_cabinetValue);
    if (dayCode == m_dayCode)
        return;
    m_dayCode = dayCode;
    Q_EMIT contentChanged();
}

void OfflineQrcodeController::scheduleMidnight()
{
    const qint64 now = m_clock();
    const QDateTime nextDay = QDateTime::fromMSecsSinceEpoch(now).date().addDays(1).startOfDay();
    // For example, at 23:59:59.000 the wait is 1000 ms plus the 50 ms margin; the cap of one day
    // keeps the value within int.
    const qint64 wait = qMax<qint64>(nextDay.toMSecsSinceEpoch() - now, 0) + midnightMarginMs;
    m_midnight.start(int(qMin<qint64>(wait, 24LL * 3600 * 1000)));
}
