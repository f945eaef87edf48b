#include "app/modules/vehicle_control/controllers/vehicle_state_message.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A JSON number that is a whole number (a client number needs all 64 bits a
// double holds exactly; toInt() would cut it at 2^31).
std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9007199254740992.0)
        return std::nullopt;
    return qint64(number);
}

} // namespace

std::optional<VehicleStateMessage> VehicleStateMessage::read(const QByteArray &payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject state = document.object();
    const std::optional<qint64> mode = integerOf(state.value(u"driving_mode"_s));
    if (!mode)
        return std::nullopt;
    return VehicleStateMessage{*mode, integerOf(state.value(u"remote_client_id"_s))};
}
