/*
 * Drives the bottom-tab home page. It builds the tabs from the navigator's page lookup and keeps
 * the selected index. In the ready step it darkens the status bar and checks for updates. A shown
 * update opens a dialog through the navigator, and the dialog's store button comes back through
 * openStore, which passes only store links to the launcher.
 */
#include "app/modules/main_tab/controllers/main_tab_controller.h"

#include "app/modules/shared/url_util.h"
#include "app/navigation/navigator.h"
#include "app/services/user_service.h"
#include "env.h"
#include "platform/device/status_bar.h"
#include "platform/launcher/launcher.h"

Q_LOGGING_CATEGORY(lcShell, "station.shell")

using namespace Qt::StringLiterals;

MainTabController::MainTabController(QObject *parent) : PageController(parent) {}

void MainTabController::setTabIndex(int index)
{
    // The same index sends no signal, so bindings that follow tabIndex don't rerun.
    if (index == m_tabIndex)
        return;
    m_tabIndex = index;
    Q_EMIT tabIndexChanged();
}

QList<MainTab> MainTabController::allTabs() const
{
    auto tab = [this](const QString &label, Page page, const QString &icon) {
        // Without a navigator each tab gets an empty view name and URL.
        const Navigator::Resolved view = navigator() ? navigator()->lookUp(page) : Navigator::Resolved{};
        // Icons follow the tab's key: for example, rider gives assets/svg/rider_normal.svg and
        // assets/svg/rider_selected.svg.
        return MainTab{label, view.view, view.url, u"assets/svg/%1_normal.svg"_s.arg(icon),
                       u"assets/svg/%1_selected.svg"_s.arg(icon)};
    };
    return {tab(u"统计"_s, Page::Statistics, u"statistics"_s), tab(u"骑手"_s, Page::Rider, u"rider"_s),
            tab(u"装货"_s, Page::Loader, u"loader"_s), tab(u"管家"_s, Page::Butler, u"butler"_s),
            tab(u"车辆"_s, Page::Vehicle, u"vehicle"_s)};
}

QList<MainTab> MainTabController::shownTabs(bool vehicleEnabled) const
{
    QList<MainTab> tabs = allTabs();
    return vehicleEnabled ? tabs : tabs.mid(0, 2);
}

void MainTabController::onInit(const QVariantMap &)
{
    // A missing Env counts as vehicles disabled, which leaves only two tabs.
    m_tabs = shownTabs(env() && env()->isVehicleEnabled());
    Q_EMIT tabsChanged();
}

PackageInfo MainTabController::packageInfo() const
{
    if (userService())
        return userService()->packageInfo();
    return PackageInfo::current();
}

void MainTabController::onReady()
{
    // The navigation bar is the platform's; here only the status bar's content turns dark.
    if (statusBar())
        statusBar()->setStyle(StatusBar::Style::Dark);
    checkUpdate();
}

void MainTabController::checkUpdate(std::function<void()> done)
{
    const PackageInfo package = packageInfo();
    // This stays empty when there is no service or no signed-in user, and the path is then built
    // without an id.
    std::optional<qint64> userId;
    if (userService()) {
        if (const auto user = userService()->currentUser())
            userId = user->id;
    }
    UpdateCheck::fetch(api(), UpdateCheck::shellPath(package, userId), this,
                       [this, package, done = std::move(done)](const std::optional<UpdateInfo> &info) {
                           // The dialog opens only for an answer that shouldShowDialog accepts for
                           // this package; done runs either way, also when the fetch failed.
                           if (info && UpdateCheck::shouldShowDialog(*info, package))
                               showUpdate(*info);
                           if (done)
                               done();
                       });
}

void MainTabController::showUpdate(const UpdateInfo &info)
{
    // No description means no dialog, even for a newer version.
    if (!info.description || !navigator())
        return;
    // A missing version leaves the title's two fixed parts joined with nothing between them; a
    // missing forceUpdate counts as 1, so the dialog is closable.
    const QVariantMap arguments{
        {u"title"_s, u"是否升级到"_s + info.version.value_or(QString()) + u"版本？"_s},
        {u"description"_s, *info.description},
        {u"appStoreUrl"_s, info.appStoreUrl.value_or(QString())},
        // Only forceUpdate 0 leaves the dialog without its close icon.
        {u"closable"_s, info.forceUpdate.value_or(1) != 0},
    };
    navigator()->open(Navigator::Kind::Dialog, QString::fromLatin1(updateDialogView), arguments);
}

bool MainTabController::openStore(const QString &url)
{
    const QUrl target(url);
    if (!UrlUtil::isStoreLink(target)) {
        // The server's link is not ours to pass on: say what kind it was, not where it led.
        qCWarning(lcShell).noquote() << "refused a store link of scheme"
                                     << (target.scheme().isEmpty() ? u"(none)"_s : target.scheme());
        return false;
    }
    // A missing launcher is treated like a failed launch: it is logged as critical and reported as
    // false.
    if (!launcher() || !launcher()->launch(target)) {
        // Uncaught in the app: the crash reporter picks critical messages up. The store's address
        // is no secret; a login written into it would be, and stays out.
        qCCritical(lcShell).noquote() << u"Could not launch "_s + target.toString(QUrl::RemoveUserInfo);
        return false;
    }
    return true;
}
