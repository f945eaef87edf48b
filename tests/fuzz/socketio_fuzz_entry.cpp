// The live channel's parsers: one input is one text frame from the server.
// It goes through the Engine.IO layer, the handshake, the Socket.IO packet
// layer and, for an event, the "order_count" reader, as the client takes it.
// A packet the decoder accepts must come back unchanged from its own
// encoding: what the client writes is what it reads.
#include "fuzz_entry.h"

#include "app/services/socket_io_service.h"
#include "env.h"
#include "platform/socketio/packet.h"

#include <QJsonArray>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

bool samePacket(const SocketIo::Packet &a, const SocketIo::Packet &b)
{
    return a.type == b.type && a.nsp == b.nsp && a.id == b.id && a.data == b.data;
}

void readPacket(const QString &text)
{
    const std::optional<SocketIo::Packet> packet = SocketIo::parsePacket(text);
    if (!packet)
        return;
    const std::optional<SocketIo::Packet> again = SocketIo::parsePacket(SocketIo::encodePacket(*packet));
    FUZZ_CHECK(again && samePacket(*packet, *again));
    if (packet->type != SocketIo::PacketType::Event)
        return;
    QJsonArray args = packet->data.toArray();
    FUZZ_CHECK(!args.isEmpty() && args.first().isString());
    args.removeFirst();
    if (const std::optional<RealTimeCountModel> counts = SocketIoService::readOrderCount(args)) {
        // What QML reads of the counters.
        volatile qsizetype sink = Records::toVariant(*counts).size();
        (void)sink;
    }
}

} // namespace

int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QString frame = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<SocketIo::EnginePacket> packet = SocketIo::parseEnginePacket(frame);
    if (!packet)
        return 0;
    FUZZ_CHECK(SocketIo::encodeEnginePacket(packet->type, packet->data) == frame);
    switch (packet->type) {
    case SocketIo::EngineType::Open:
        if (const std::optional<SocketIo::OpenInfo> info = SocketIo::parseOpenInfo(packet->data)) {
            // Both times feed one timer.
            FUZZ_CHECK(!info->sid.isEmpty() && info->pingIntervalMs > 0 && info->pingTimeoutMs > 0);
            FUZZ_CHECK(qint64(info->pingIntervalMs) + info->pingTimeoutMs <= std::numeric_limits<int>::max());
        }
        break;
    case SocketIo::EngineType::Message:
        readPacket(packet->data);
        break;
    default:
        break;
    }
    return 0;
}

QStringList fuzzDictionary()
{
    QStringList tokens = jsonTokens();
    tokens << u"0{\"sid\":\"a\",\"pingInterval\":25000,\"pingTimeout\":20000}"_s << u"40/user,"_s
           << u"42/user,"_s << u"43/user,7"_s << u"44/user,"_s << u"41/user,"_s << u"/user,"_s
           << u"[\"order_count\",{"_s << u"\"sid\""_s << u"\"pingInterval\""_s << u"\"pingTimeout\""_s;
    QStringList keys;
    Records::collectKeys<RealTimeCountModel>(keys);
    for (const QString &key : std::as_const(keys))
        tokens << u'"' + key + u'"';
    return tokens;
}
