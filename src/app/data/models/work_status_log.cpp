/*
 * Turns a log entry's numeric status into its display text while the record is read; every other
 * value gives no text.
 */
#include "app/data/models/work_status_log.h"

using namespace Qt::StringLiterals;

std::optional<QString> readStatusText(const QJsonValue &status, const QJsonObject &)
{
    // A non-integer becomes -1 and so gives nothing, exactly as status 2 does.
    switch (Records::readInteger(status).value_or(-1)) {
    case 0:
        return u"下线"_s;
    case 1:
        return u"上线"_s;
    default:
        return std::nullopt;
    }
}

STATION_RECORD_INSTANTIATE(WorkStatusLog);
