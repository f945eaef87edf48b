/*
 * Lists the inner shops the user can switch to and switches the current shop. onInit loads the
 * list, and the row whose name equals the current user's shop name becomes selected. switchShops
 * posts one choice at a time; on success it reconnects the live socket, stores the user with the
 * new shop and restarts from the splash page.
 */
#include "shop_switch_controller.h"

#include "app/data/models/inner_shop_model.h"
#include "app/navigation/navigator.h"
#include "app/services/socket_io_service.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

ShopSwitchController::ShopSwitchController(QObject *parent) : PageController(parent) {}

void ShopSwitchController::onInit(const QVariantMap &)
{
    fetchShops();
}

void ShopSwitchController::fetchShops()
{
    HttpUtil(api()).post(QString::fromLatin1(shopsPath), {}, this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             // The current user is read once per answer; without a user service no
                             // row is preselected.
                             const auto user = userService() ? userService()->currentUser() : std::nullopt;
                             QList<ShopChoice> shops;
                             const QJsonArray entries = answer->json(u"innerShops"_s).toArray();
                             for (const QJsonValue &entry : entries) {
                                 if (!entry.isObject())
                                     continue;
                                 const InnerShopModel shop = InnerShopModel::fromJson(entry.toObject());
                                 // A row needs both an id and a name.
                                 if (!shop.id || !shop.name)
                                     continue;
                                 // Matching is by name, so with two shops of the same name the
                                 // later one ends up selected.
                                 if (user && user->shopName && *user->shopName == *shop.name)
                                     selectedShop(*shop.id);
                                 shops.append({*shop.id, *shop.name});
                             }
                             // The list is replaced and signalled on each successful load, even
                             // when unchanged.
                             m_innerShops = shops;
                             Q_EMIT innerShopsChanged();
                         },
                         {.useLoading = true});
}

void ShopSwitchController::selectedShop(qint64 id)
{
    if (m_selectedShopId == id)
        return;
    m_selectedShopId = id;
    Q_EMIT selectedShopIdChanged();
}

void ShopSwitchController::switchShops(qint64 shopId)
{
    // Shop id 0 is refused before the guard, and while a switch is in flight a second call sends
    // nothing.
    if (shopId == 0 || !m_switching.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(switchPath), {{u"shopId"_s, shopId}}, this,
                         [this, shopId](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer)) {
                                 // Only a failure frees the guard; after success the app leaves
                                 // this page, so the guard stays held.
                                 m_switching.release();
                                 return;
                             }
                             if (socketIoService())
                                 socketIoService()->reconnect();
                             UserService *users = userService();
                             std::optional<UserModel> user = users ? users->currentUser() : std::nullopt;
                             if (user) {
                                 // A shopId not in the loaded list leaves the user's shop fields
                                 // as they were, yet the user is still stored again.
                                 for (const ShopChoice &shop : std::as_const(m_innerShops)) {
                                     if (shop.id == shopId) {
                                         user->shopName = shop.name;
                                         user->shopId = shopId;
                                     }
                                 }
                                 users->setCurrentUser(user);
                             }
                             // The splash page connects the live channel again and opens the first page
                             // afresh.
                             if (navigator())
                                 navigator()->offAll(Page::SplashView, {}, false);
                         },
                         {.useLoading = true});
}
