/*
 * Turns Engine.IO frames and Socket.IO packet text into structs and back, without keeping any
 * state. Each parser checks its layer in order (type digit, then namespace, id and JSON payload
 * for Socket.IO) and stops at the first fault, leaving the reason in the optional error string.
 * JSON goes through a bracket wrapper so that bare values such as strings and numbers can also be
 * read and written.
 */
#include "platform/socketio/packet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace SocketIo {

namespace {

// Returns false every time, so callers can write `check || fail(...)` and get both the result and
// the reason.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Any JSON value, not only the objects and arrays QJsonDocument takes alone.
std::optional<QJsonValue> parseJsonValue(const QString &text)
{
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + ']', &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

QString writeJsonValue(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the wrapping brackets: the string a is written as ["a"] and comes back as "a".
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Names a server may not use for its own events: the client raises them itself.
bool isReservedEvent(const QString &name)
{
    static const std::array<QString, 6> reserved{u"connect"_s,       u"connect_error"_s, u"disconnect"_s,
                                                 u"disconnecting"_s, u"newListener"_s,   u"removeListener"_s};
    return std::find(reserved.cbegin(), reserved.cend(), name) != reserved.cend();
}

bool isPayloadValid(PacketType type, const QJsonValue &payload, QString *error)
{
    switch (type) {
    case PacketType::Connect:
        return payload.isObject() || fail(error, u"connect payload is not an object"_s);
    case PacketType::Disconnect:
        // Reached only when text follows the header, so a disconnect with any payload is refused.
        return fail(error, u"disconnect carries a payload"_s);
    case PacketType::ConnectError:
        return payload.isObject() || payload.isString() ||
               fail(error, u"connect error payload is not an object"_s);
    case PacketType::Event:
    case PacketType::BinaryEvent: {
        const QJsonArray args = payload.toArray();
        if (!payload.isArray() || args.isEmpty() || !args.first().isString())
            return fail(error, u"event payload is not [name, ...]"_s);
        // The event name must be the first element, because the client takes it off with takeAt(0)
        // and reads nothing else to find it.
        return !isReservedEvent(args.first().toString()) || fail(error, u"event uses a reserved name"_s);
    }
    case PacketType::Ack:
    case PacketType::BinaryAck:
        return payload.isArray() || fail(error, u"ack payload is not an array"_s);
    }
    return false;
}

} // namespace

std::optional<EnginePacket> parseEnginePacket(const QString &frame, QString *error)
{
    if (frame.isEmpty()) {
        fail(error, u"empty frame"_s);
        return std::nullopt;
    }
    const QChar type = frame.at(0);
    // Only the digits 0 to 6 are accepted, and they map one to one onto EngineType.
    if (type < u'0' || type > u'6') {
        fail(error, u"unknown engine packet type"_s);
        return std::nullopt;
    }
    return EnginePacket{EngineType(type.unicode() - u'0'), frame.mid(1)};
}

QString encodeEnginePacket(EngineType type, const QString &data)
{
    return QString::number(int(type)) + data;
}

std::optional<OpenInfo> parseOpenInfo(const QString &data, QString *error)
{
    const std::optional<QJsonValue> json = parseJsonValue(data);
    if (!json || !json->isObject()) {
        fail(error, u"handshake is not a JSON object"_s);
        return std::nullopt;
    }
    const QJsonObject object = json->toObject();
    const QJsonValue sid = object.value(u"sid"_s);
    if (!sid.isString() || sid.toString().isEmpty()) {
        fail(error, u"handshake has no sid"_s);
        return std::nullopt;
    }
    // Both times together feed one timer, so each must stay well inside int.
    constexpr qint64 maxMs = std::numeric_limits<int>::max() / 2;
    auto readMs = [&](const QString &key) -> std::optional<int> {
        const QJsonValue value = object.value(key);
        // A value passes only if it is a whole number from 1 to maxMs. Strings, fractions, zero
        // and negative values all give nullopt.
        const qint64 ms = value.toInteger(-1);
        if (!value.isDouble() || ms <= 0 || ms > maxMs || double(ms) != value.toDouble())
            return std::nullopt;
        return int(ms);
    };
    const std::optional<int> interval = readMs(u"pingInterval"_s);
    const std::optional<int> timeout = readMs(u"pingTimeout"_s);
    if (!interval || !timeout) {
        fail(error, u"handshake has no valid ping times"_s);
        return std::nullopt;
    }
    return OpenInfo{sid.toString(), *interval, *timeout};
}

// Reads a packet of the form type[/nsp,][id][json]. For example, 2/user,12["ping"] gives Event,
// namespace /user, id 12 and payload ["ping"].
std::optional<Packet> parsePacket(const QString &text, QString *error)
{
    if (text.isEmpty()) {
        fail(error, u"empty packet"_s);
        return std::nullopt;
    }
    const QChar typeChar = text.at(0);
    if (typeChar < u'0' || typeChar > u'6') {
        fail(error, u"unknown packet type"_s);
        return std::nullopt;
    }
    Packet packet;
    packet.type = PacketType(typeChar.unicode() - u'0');
    qsizetype i = 1;

    if (packet.type == PacketType::BinaryEvent || packet.type == PacketType::BinaryAck) {
        // Attachments come as separate binary frames, which this client does not use.
        fail(error, u"binary packets are not supported"_s);
        return std::nullopt;
    }

    if (i < text.size() && text.at(i) == u'/') {
        const qsizetype comma = text.indexOf(u',', i);
        const qsizetype end = comma < 0 ? text.size() : comma;
        packet.nsp = text.mid(i, end - i);
        // A namespace with no comma after it takes up the rest of the text, which leaves no room
        // for an id or a payload.
        i = comma < 0 ? end : comma + 1;
    }

    const qsizetype idStart = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    if (i > idStart) {
        // Ids stay below 2^53 on the server side; a longer run is not an id.
        if (i - idStart > 15) {
            fail(error, u"ack id too long"_s);
            return std::nullopt;
        }
        packet.id = text.mid(idStart, i - idStart).toLongLong();
    }

    if (i < text.size()) {
        const std::optional<QJsonValue> payload = parseJsonValue(text.mid(i));
        if (!payload) {
            fail(error, u"payload is not JSON"_s);
            return std::nullopt;
        }
        if (!isPayloadValid(packet.type, *payload, error))
            return std::nullopt;
        packet.data = *payload;
    } else if (packet.type == PacketType::Event || packet.type == PacketType::Ack ||
               packet.type == PacketType::ConnectError) {
        fail(error, u"packet has no payload"_s);
        return std::nullopt;
    }

    // The client reads the id of an ack without checking it, so a packet that reaches it must
    // carry one.
    if (packet.type == PacketType::Ack && !packet.id) {
        fail(error, u"ack without id"_s);
        return std::nullopt;
    }
    return packet;
}

QString encodePacket(const Packet &packet)
{
    QString text = QString::number(int(packet.type));
    // The default namespace is left out. Any other namespace is always followed by a comma, so
    // Event on /user with id 3 and payload ["a"] is written as 2/user,3["a"].
    if (packet.nsp != u"/"_s)
        text += packet.nsp + u',';
    if (packet.id)
        text += QString::number(*packet.id);
    if (!packet.data.isUndefined())
        text += writeJsonValue(packet.data);
    return text;
}

} // namespace SocketIo
