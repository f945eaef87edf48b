/*
 * Starts and ends a user's session across the services it is given, each held through a QPointer
 * so that a missing or destroyed one is skipped. begin and awaitReview both run open first, so the
 * live channel and the vehicle flag are set before the navigator replaces the stack. end and
 * expire both go through signOut. signOut empties the caches and has UserService clear the stored
 * login. Only after that does it close the socket, show the toast and go to the login page.
 */
#include "app/services/session.h"

#include "app/navigation/navigator.h"
#include "app/services/socket_io_service.h"
#include "app/services/user_service.h"
#include "env.h"
#include "platform/image_cache/image_cache.h"
#include "platform/map/map_tiles.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int vehicleManagerType = 7;
}

Session::Session(UserService *users, SocketIoService *socket, Env *env, Navigator *navigator, QObject *parent)
    : QObject(parent), m_users(users), m_socket(socket), m_env(env), m_navigator(navigator)
{}

void Session::setImageCache(ImageCache *cache)
{
    m_imageCache = cache;
}

void Session::setMapTiles(MapTiles *tiles)
{
    m_mapTiles = tiles;
}

Page Session::homePageFor(const UserModel &user)
{
    return user.userType == vehicleManagerType ? Page::ThirdVehicleList : Page::MainTab;
}

void Session::open(const UserModel &user)
{
    // Without both an id and a token the channel is left as it was, because startCon needs them as
    // its headers.
    if (m_socket && user.id && user.token)
        m_socket->startCon(*user.id, *user.token);
    // A user with no isLimited value counts as unlimited, so vehicles are enabled.
    if (m_env)
        m_env->setVehicleEnabled(!user.isLimited.value_or(false));
}

void Session::begin(const UserModel &user)
{
    open(user);
    if (m_navigator)
        m_navigator->offAll(homePageFor(user), {}, false);
}

void Session::awaitReview(const UserModel &user, Review review)
{
    open(user);
    if (!m_navigator)
        return;
    if (review == Review::Stored)
        m_navigator->offAll(Page::InreviewPage, {{QString::fromLatin1(askOnOpenKey), true}}, false);
    else
        m_navigator->offAll(Page::InreviewPage);
}

void Session::openHome()
{
    if (!m_navigator)
        return;
    const std::optional<UserModel> user = m_users ? m_users->currentUser() : std::nullopt;
    if (user && user->token)
        m_navigator->offAll(homePageFor(*user));
    else
        m_navigator->offAll(Page::Login);
}

void Session::end(const QString &toast, ToastOrder order)
{
    signOut(toast, order);
}

void Session::expire()
{
    signOut(u"登录已过期"_s, ToastLast);
}

void Session::signOut(const QString &toast, ToastOrder order)
{
    if (m_imageCache)
        m_imageCache->clear();
    if (m_mapTiles)
        m_mapTiles->clear();
    // The rest runs in the callback of clearLoginStorage; the guard makes it do nothing if this
    // Session is gone by then.
    QPointer<Session> self(this);
    auto signedOut = [self, toast, order] {
        if (!self)
            return;
        if (self->m_socket)
            self->m_socket->disconnect();
        if (order == ToastFirst)
            Q_EMIT self->toastRequested(toast);
        // Checked again because a slot of toastRequested may have destroyed this Session.
        if (self && self->m_navigator)
            self->m_navigator->offAll(Page::Login, {}, false);
        if (order == ToastLast && self)
            Q_EMIT self->toastRequested(toast);
    };
    if (m_users)
        m_users->clearLoginStorage(signedOut);
    else
        signedOut();
}
