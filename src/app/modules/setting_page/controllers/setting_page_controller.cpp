/*
 * Settings page state drawn from the signed-in user that UserService holds: the shop text, which
 * entries show, and blocked navigation while no one is signed in or the account awaits review.
 * When ready, it reads the app version, then checks for an update and records whether the answer
 * names another version; openStore uses that answer's store link. Logout asks first, then posts
 * one request at a time through a BusyGuard. A success hands the rest to the session, and a
 * failure frees the guard so logout can be tried again.
 */
#include "setting_page_controller.h"

#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/url_util.h"
#include "app/navigation/navigator.h"
#include "app/services/session.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"
#include "env.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// Users of this type see neither the community management entry nor the arrangement entry.
constexpr qint64 vehicleManager = 7;
}

SettingPageController::SettingPageController(QObject *parent) : PageController(parent) {}

std::optional<qint64> SettingPageController::userType() const
{
    const UserService *users = userService();
    const auto user = users ? users->currentUser() : std::nullopt;
    // A missing service, user or type gives nullopt. That never equals vehicleManager, so these
    // entries then depend only on awaitsReview.
    return user ? user->userType : std::nullopt;
}

QString SettingPageController::shopText() const
{
    const UserService *users = userService();
    const auto user = users ? users->currentUser() : std::nullopt;
    // Without a user or a shop name, the text falls back to the no-shop wording.
    return u"当前门店  "_s + (user && user->shopName ? *user->shopName : u"暂无门店"_s);
}

bool SettingPageController::awaitsReview() const
{
    const UserService *users = userService();
    // A missing service or a signed-out user counts as awaiting review, so the guarded entries
    // hide and their go methods do nothing.
    return !users || !users->isSignedIn() || users->isInReview();
}

bool SettingPageController::showsCommunityManage() const
{
    // Community management also needs the vehicle feature on in the environment; a missing env
    // counts as off.
    const bool vehicles = env() && env()->isVehicleEnabled();
    return vehicles && userType() != vehicleManager && !awaitsReview();
}

bool SettingPageController::showsArrangement() const
{
    return userType() != vehicleManager && !awaitsReview();
}

void SettingPageController::onReady()
{
    getVersion();
    checkUpdate();
}

void SettingPageController::getVersion()
{
    const UserService *users = userService();
    if (!users)
        return;
    m_version = users->appVersion();
    m_buildNumber = users->buildNumber();
    Q_EMIT versionChanged();
}

void SettingPageController::checkUpdate()
{
    const UserService *users = userService();
    if (!users)
        return;
    // onReady reads the version first; this covers a call made when it is still empty.
    if (m_version.isEmpty())
        getVersion();
    const PackageInfo package = users->packageInfo();
    UpdateCheck::fetch(api(), UpdateCheck::settingsPath(package, UpdateCheck::bundleId()), this,
                       [this, package](const std::optional<UpdateInfo> &info) {
                           // A failed check keeps the earlier info and flag.
                           if (!info)
                               return;
                           m_updateInfo = info;
                           const bool other = UpdateCheck::namesOtherVersion(*info, package);
                           // The signal fires only when the flag really changes.
                           if (other != m_newVersion) {
                               m_newVersion = other;
                               Q_EMIT newVersionChanged();
                           }
                       });
}

void SettingPageController::goSwitchShop()
{
    if (navigator() && !awaitsReview())
        navigator()->to(Page::ShopSwitch);
}

void SettingPageController::goCommunityManage()
{
    if (navigator() && !awaitsReview())
        navigator()->to(Page::CommunityManage);
}

void SettingPageController::goArrangement()
{
    if (navigator() && !awaitsReview())
        navigator()->to(Page::ArrangementList);
}

void SettingPageController::goAccountDeletion()
{
    if (navigator())
        navigator()->to(Page::AccountDeletion);
}

void SettingPageController::openStore()
{
    // With no update answer, no store link or no url helper, the tap does nothing.
    if (m_updateInfo && m_updateInfo->appStoreUrl && urlUtil())
        urlUtil()->openStoreLink(*m_updateInfo->appStoreUrl);
}

void SettingPageController::logout()
{
    // While a logout request is running, no second dialog opens.
    if (m_loggingOut.isBusy())
        return;
    DialogUtil::showDialog(navigator(), u"提示"_s,
                           {.content = u"确定要退出登录吗?"_s, .onConfirm = [self = QPointer(this)] {
                                if (self)
                                    self->sendLogout();
                            }});
}

void SettingPageController::sendLogout()
{
    // take() claims the guard; a confirm that arrives while a request runs is dropped.
    if (!m_loggingOut.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(logoutPath), {}, this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer)) {
                                 // Only a failure frees the guard. After a success it stays taken,
                                 // so this page sends no second logout.
                                 m_loggingOut.release();
                                 return;
                             }
                             // With no session object, the server has logged out but nothing more
                             // happens on the phone.
                             if (session())
                                 session()->end(u"退出登录"_s, Session::ToastLast);
                         },
                         {.useLoading = true});
}
