#pragma once

#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/update_check.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

// One tab of the bar: its label, its page (the view's name and component) and
// its icons.
struct MainTab
{
    Q_GADGET
    QML_VALUE_TYPE(mainTab)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString page MEMBER page)
    Q_PROPERTY(QUrl url MEMBER url)
    Q_PROPERTY(QString normalIcon MEMBER normalIcon)
    Q_PROPERTY(QString selectedIcon MEMBER selectedIcon)

public:
    QString label;
    QString page;
    QUrl url;
    QString normalIcon;
    QString selectedIcon;

    friend bool operator==(const MainTab &, const MainTab &) = default;
};

class Env;
class Launcher;
class StatusBar;
class UserService;

// The bottom-tab home: which tab is shown, and the update check that runs
// once the shell has drawn its first frame (its ready step).
class MainTabController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // The vehicle flag decides the tabs, once, when the page is built.
    Q_PROPERTY(Env *env READ env WRITE setEnv NOTIFY servicesChanged)
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    Q_PROPERTY(StatusBar *statusBar READ statusBar WRITE setStatusBar NOTIFY servicesChanged)
    // Opens the store link of an update.
    Q_PROPERTY(Launcher *launcher READ launcher WRITE setLauncher NOTIFY servicesChanged)
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    // Every tab (see allTabs), once the navigator is there to place their pages.
    Q_PROPERTY(QList<MainTab> allTabs READ allTabs NOTIFY servicesChanged)
    // The tabs the bar shows (see shownTabs), decided once when the page starts.
    Q_PROPERTY(QList<MainTab> tabs READ tabs NOTIFY tabsChanged)

public:
    static constexpr auto updateDialogView = "UpdateDialogView";

    explicit MainTabController(QObject *parent = nullptr);

    [[nodiscard]] int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);

    // All five tabs, in order, their pages as the navigator places them.
    [[nodiscard]] QList<MainTab> allTabs() const;
    // The tabs the bar shows: the first two only without the vehicle features.
    [[nodiscard]] QList<MainTab> shownTabs(bool vehicleEnabled) const;
    [[nodiscard]] QList<MainTab> tabs() const { return m_tabs; }

    // Asks the update server about the running build; `done` runs when it has answered or failed.
    void checkUpdate(std::function<void()> done = {});
    // Opens the update dialog for a newer version with a description.
    void showUpdate(const UpdateInfo &info);

    // The dialog's "更新": hands the store link to the platform, https or
    // the store's own scheme only. Returns whether it was opened.
    Q_INVOKABLE bool openStore(const QString &url);

    // The package information the check reports.
    [[nodiscard]] PackageInfo packageInfo() const;

Q_SIGNALS:
    void tabIndexChanged();
    void tabsChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    // After the shell's first frame: the system bars, then the update check.
    void onReady() override;

private:
    int m_tabIndex = 0;
    QList<MainTab> m_tabs;

    STATION_SERVICE(Env, env, setEnv)
    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(StatusBar, statusBar, setStatusBar)
    STATION_SERVICE(Launcher, launcher, setLauncher)
};
