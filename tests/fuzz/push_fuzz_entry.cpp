// Push payloads: one input is a payload as JSON, handed to the app as the
// platform hands a notification (a map of strings, numbers, maps and lists).
// It goes to the handlers of a received message and notification and to the
// reader of the order a tapped notification opens: an order id found must be
// a plain decimal number taken from the payload's own text.
#include "fuzz_entry.h"

#include "app/utils/jpush_util.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!document.isObject())
        return 0;
    const QVariantMap payload = document.object().toVariantMap();

    // No services: the handlers only read and log.
    static JpushUtil push(nullptr, nullptr, nullptr, nullptr);
    push.onReceiveMessage(payload);
    push.onReceiveNotification(payload);

    const std::optional<QString> orderId = JpushUtil::orderIdOf(payload);
    if (!orderId)
        return 0;
    FUZZ_CHECK(!orderId->isEmpty());
    FUZZ_CHECK(
        std::all_of(orderId->cbegin(), orderId->cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }));
    const QString ids = payload.value(u"extras"_s).toMap().value(u"orderIds"_s).toString();
    FUZZ_CHECK(ids.contains(*orderId));
    return 0;
}

QStringList fuzzDictionary()
{
    return jsonTokens() << u"\"extras\""_s << u"\"orderIds\""_s << u"\"12,34\""_s << u"\" 12 \""_s
                        << u"\"title\""_s << u"\"alert\""_s << u"\"message\""_s;
}
