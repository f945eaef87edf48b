#include "app/utils/jpush_util.h"

#include "app/app_context.h"
#include "app/data/models/order_detail.h"
#include "app/data/models/task_model.h"
#include "app/routes/container.h"
#include "app/routes/navigator.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"
#include "build_config.h"
#include "env.h"
#include "platform/push/push_client.h"

#include <QDebug>
#include <QJsonObject>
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
    // The handlers hang off one object, so that a second init replaces them.
    delete client->findChild<QObject *>(u"jpushHandlers"_s, Qt::FindDirectChildrenOnly);
    auto *handlers = new QObject(client);
    handlers->setObjectName(u"jpushHandlers"_s);
    QObject::connect(client, &PushClient::notificationOpened, handlers, &JpushUtil::onOpenNotification);
    QObject::connect(client, &PushClient::messageReceived, handlers, &JpushUtil::onReceiveMessage);
    QObject::connect(client, &PushClient::notificationReceived, handlers, &JpushUtil::onReceiveNotification);
    QObject::connect(client, &PushClient::registrationIdReceived, handlers,
                     [](const QString &id) { qCInfo(lcPush).noquote() << "push registration id:" << id; });

    // The session service has read the package name by now (it starts first).
    AppContext *context = AppContext::current();
    const BuildKind kind = context->userService() ? context->userService()->buildKind()
                                                  : buildKindFor(QString::fromUtf8(BuildConfig::packageName));
    client->setup({pushAppKeyFor(kind), QString::fromLatin1(channel), true, false});
    client->requestPermission(PushClient::Alert | PushClient::Sound | PushClient::Badge);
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
    QObject *statistics = container->find(u"StatisticsController"_s);
    if (statistics && !QMetaObject::invokeMethod(statistics, "loadOrdersWithPeriod", Q_ARG(int, 0)))
        qCWarning(lcPush) << "the dashboard cannot reload its counts";
}

void JpushUtil::onReceiveMessage(const QVariantMap &message)
{
    qCInfo(lcPush).noquote() << "push message:" << message;
}

void JpushUtil::onOpenNotification(const QVariantMap &notification)
{
    qCInfo(lcPush).noquote() << "push opened:" << notification;
    const std::optional<QString> orderId = orderIdOf(notification);
    PushClient *client = currentClient();
    if (!orderId || !client)
        return;
    // The push client lives as long as the process: the answer always finds its handler.
    HttpUtil().post(
        u"/order/detail"_s, {{u"orderId"_s, *orderId}}, client,
        [](const HttpUtil::Answer &answer) {
            if (!HttpUtil::succeeded(answer))
                return;
            AppContext *context = AppContext::current();
            if (!context || !context->navigator())
                return;
            const QJsonObject json = QJsonObject::fromVariantMap(*answer);
            context->navigator()->to(u"OrderDetailView"_s,
                                     {{u"taskModel"_s, QVariant::fromValue(TaskModel::fromJson(json))},
                                      {u"orderDetail"_s, QVariant::fromValue(OrderDetail::fromJson(json))}});
        },
        {.useLoading = true});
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
