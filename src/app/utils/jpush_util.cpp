#include "app/utils/jpush_util.h"

#include "app/navigation/navigator.h"
#include "app/services/user_service.h"
#include "app/utils/api_client.h"
#include "app/utils/order_detail_opener.h"
#include "build_config.h"
#include "env.h"
#include "platform/push/push_client.h"

#include <QDebug>

#include <algorithm>

using namespace Qt::StringLiterals;

JpushUtil::JpushUtil(PushClient *client, ApiClient *api, Navigator *navigator, UserService *users,
                     QObject *parent)
    : QObject(parent), m_client(client), m_api(api), m_navigator(navigator), m_users(users)
{}

void JpushUtil::init()
{
    PushClient *client = m_client;
    if (!client) {
        qCWarning(lcPush) << "no push client; notifications are off";
        return;
    }
    // The handlers hang off one object, so that a second init replaces them.
    delete m_handlers;
    auto *handlers = new QObject(this);
    m_handlers = handlers;
    connect(client, &PushClient::notificationOpened, handlers,
            [this](const QVariantMap &n) { onOpenNotification(n); });
    connect(client, &PushClient::messageReceived, handlers,
            [this](const QVariantMap &m) { onReceiveMessage(m); });
    connect(client, &PushClient::notificationReceived, handlers,
            [this](const QVariantMap &n) { onReceiveNotification(n); });
    // The id addresses this phone: a production build's console keeps it to itself.
    connect(client, &PushClient::registrationIdReceived, handlers, [this](const QString &id) {
        if (m_users && m_users->isDev())
            qCInfo(lcPush).noquote() << "push registration id:" << id;
        else
            qCInfo(lcPush) << "push registration id received";
    });

    // The session service has read the package name by now (it starts first).
    const BuildKind kind =
        m_users ? m_users->buildKind() : buildKindFor(QString::fromUtf8(BuildConfig::packageName));
    client->setup({pushAppKeyFor(kind), QString::fromLatin1(channel), true, false});
    client->requestPermission(PushClient::Alert | PushClient::Sound | PushClient::Badge);
    client->requestRegistrationId();
}

void JpushUtil::clearBadge()
{
    if (m_client)
        m_client->setBadge(0);
}

std::optional<QString> JpushUtil::pushRegistrationId() const
{
    return m_client ? m_client->registrationId() : std::nullopt;
}

void JpushUtil::onReceiveNotification(const QVariantMap &)
{
    // Only the dashboard listens, and only while it exists.
    Q_EMIT notificationReceived();
}

void JpushUtil::onReceiveMessage(const QVariantMap &message)
{
    // A production build's console says what came, never what it says.
    if (m_users && m_users->isDev())
        qCInfo(lcPush).noquote() << "push message:" << message;
    else
        qCInfo(lcPush) << "push message";
}

void JpushUtil::onOpenNotification(const QVariantMap &notification)
{
    // A push that started the app can come before the stored session's token:
    // it is opened with that session once it is there.
    if (m_users && m_users->isRestoringSession()) {
        connect(
            m_users, &UserService::sessionRestored, this,
            [this, notification] { onOpenNotification(notification); }, Qt::SingleShotConnection);
        return;
    }
    if (m_users && m_users->isDev())
        qCInfo(lcPush).noquote() << "push opened:" << notification;
    else
        qCInfo(lcPush) << "push opened";
    const std::optional<QString> orderId = orderIdOf(notification);
    if (!orderId)
        return;
    // The detail opens only for the session that asked for it.
    const std::optional<QString> askedWith = sessionToken();
    OrderDetailOpener::open(m_api, m_navigator, this, *orderId, [this, askedWith] {
        if (askedWith && sessionToken() == askedWith)
            return true;
        qCInfo(lcPush) << "an opened push answered after its session ended: not shown";
        return false;
    });
}

std::optional<QString> JpushUtil::sessionToken() const
{
    const std::optional<UserModel> user = m_users ? m_users->currentUser() : std::nullopt;
    return user ? user->token : std::nullopt;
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
    if (first.isEmpty() ||
        !std::all_of(first.cbegin(), first.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return first;
}
