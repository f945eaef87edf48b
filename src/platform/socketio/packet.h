#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Pure encoding and decoding of the two packet layers. Decoders never trust
// their input: anything malformed comes back as nullopt with the reason.
namespace SocketIo {

// Engine.IO: one text frame is one packet, a type digit then its data.
enum class EngineType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct EnginePacket
{
    EngineType type = EngineType::Noop;
    QString data;
};

[[nodiscard]] std::optional<EnginePacket> parseEnginePacket(const QString &frame, QString *error = nullptr);
[[nodiscard]] QString encodeEnginePacket(EngineType type, const QString &data = {});

// The server's handshake (data of the open packet).
struct OpenInfo
{
    QString sid;
    int pingIntervalMs = 0;
    int pingTimeoutMs = 0;
};

[[nodiscard]] std::optional<OpenInfo> parseOpenInfo(const QString &data, QString *error = nullptr);

// Socket.IO: carried in Engine.IO message packets.
enum class PacketType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6
};

struct Packet
{
    PacketType type = PacketType::Event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> id;
    // Undefined when the packet carries no payload.
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
};

[[nodiscard]] std::optional<Packet> parsePacket(const QString &text, QString *error = nullptr);
[[nodiscard]] QString encodePacket(const Packet &packet);

} // namespace SocketIo
