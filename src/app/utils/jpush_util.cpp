#include "app/utils/jpush_util.h"

#include "app/app_context.h"
#include "app/routes/container.h"
#include "build_config.h"
#include "env.h"
#include "platform/push/push_client.h"

#include <QDebug>
#include <QMetaObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

PushClient *currentClient()
{
    AppContext *context = AppContext::current();
    return context ? context->pushClient() : nullptr;
}

} // namespace

void JpushUtil::init()
{
    PushClient *client = currentClient();
    if (!client) {
        qCWarning(lcPush) << "no push client; notifications are off";
        return;
    }
    QObject::connect(client, &PushClient::notificationOpened, client, &JpushUtil::onOpenNotification,
                     Qt::UniqueConnection);
    QObject::connect(client, &PushClient::messageReceived, client, &JpushUtil::onReceiveMessage,
                     Qt::UniqueConnection);
    QObject::connect(client, &PushClient::notificationReceived, client, &JpushUtil::onReceiveNotification,
                     Qt::UniqueConnection);

    const BuildKind kind = buildKindFor(QString::fromUtf8(BuildConfig::packageName));
    client->setup({pushAppKeyFor(kind), QString::fromLatin1(channel), true, false});
    client->requestPermission(PushClient::Alert | PushClient::Sound | PushClient::Badge);

    QObject::connect(
        client, &PushClient::registrationIdReceived, client,
        [](const QString &id) { qCInfo(lcPush).noquote() << "push registration id:" << id; },
        Qt::UniqueConnection);
    client->requestRegistrationId();
}

void JpushUtil::clearBadge()
{
    if (PushClient *client = currentClient())
        client->setBadge(0);
}

std::optional<QString> JpushUtil::pushRegistrationId()
{
    PushClient *client = currentClient();
    return client ? client->registrationId() : std::nullopt;
}

void JpushUtil::onReceiveNotification(const QVariantMap &)
{
    // Only the dashboard cares, and only while it exists: reload today's counts.
    AppContext *context = AppContext::current();
    Container *container = context ? context->container() : nullptr;
    if (!container || !container->isRegistered(u"StatisticsController"_s))
        return;
    if (QObject *statistics = container->find(u"StatisticsController"_s))
        QMetaObject::invokeMethod(statistics, "loadOrdersWithPeriod", Q_ARG(int, 0));
}

void JpushUtil::onReceiveMessage(const QVariantMap &message)
{
    qCInfo(lcPush).noquote() << "push message:" << message;
}

void JpushUtil::onOpenNotification(const QVariantMap &notification)
{
    qCInfo(lcPush).noquote() << "push opened:" << notification;
    const std::optional<QString> orderId = orderIdOf(notification);
    if (!orderId)
        return;
    // The order detail is loaded here once the HTTP client lands.
}

std::optional<QString> JpushUtil::orderIdOf(const QVariantMap &notification)
{
    const QVariant extras = notification.value(u"extras"_s);
    if (extras.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant ids = extras.toMap().value(u"orderIds"_s);
    if (ids.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString first = ids.toString().section(u',', 0, 0).trimmed();
    // Order ids are plain decimal numbers; anything else would only fetch an error.
    if (first.isEmpty() || !std::all_of(first.cbegin(), first.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return first;
}
