// The vehicle's state messages from the broker: one input is one payload.
// A message that reads must carry a whole-number mode that a double holds
// exactly, as the takeover checks compare it.
#include "fuzz_entry.h"

#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/vehicle_state_message.h"

using namespace Qt::StringLiterals;

int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray payload = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<VehicleStateMessage> state = VehicleStateMessage::read(payload);
    if (!state)
        return 0;
    constexpr qint64 exact = 9007199254740992LL;
    FUZZ_CHECK(state->drivingMode >= -exact && state->drivingMode <= exact);
    FUZZ_CHECK(!state->remoteClientId ||
               (*state->remoteClientId >= -exact && *state->remoteClientId <= exact));
    FUZZ_CHECK(!RemoteControlSession::modeText(state->drivingMode).isEmpty());
    return 0;
}

QStringList fuzzDictionary()
{
    return jsonTokens() << u"\"driving_mode\""_s << u"\"remote_client_id\""_s << u"9007199254740992"_s
                        << u"5.0"_s << u"5.5"_s << u"-1"_s;
}
