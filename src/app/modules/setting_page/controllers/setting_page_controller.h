#pragma once

#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/update_check.h"

#include <optional>

class Env;
class Session;
class UrlUtil;
class UserService;

// The settings page: the shop and the rows that depend on the user, the app's
// version with its update mark, and the logout. While the account awaits its
// review the station's rows are neither shown nor opened.
class SettingPageController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    Q_PROPERTY(Env *env READ env WRITE setEnv NOTIFY servicesChanged)
    // Ends the session after the logout.
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY servicesChanged)
    // Opens the store page.
    Q_PROPERTY(UrlUtil *urlUtil READ urlUtil WRITE setUrlUtil NOTIFY servicesChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString buildNumber READ buildNumber NOTIFY versionChanged)
    Q_PROPERTY(bool newVersion READ newVersion NOTIFY newVersionChanged)
    Q_PROPERTY(QString shopText READ shopText NOTIFY servicesChanged)
    // An account under review, or nobody after a sign-in refused for review:
    // only what a signed-out user may do (logout, account deletion, the version).
    Q_PROPERTY(bool awaitsReview READ awaitsReview NOTIFY servicesChanged)
    Q_PROPERTY(bool showsShop READ showsShop NOTIFY servicesChanged)
    Q_PROPERTY(bool showsCommunityManage READ showsCommunityManage NOTIFY servicesChanged)
    Q_PROPERTY(bool showsArrangement READ showsArrangement NOTIFY servicesChanged)

public:
    static constexpr auto logoutPath = "/user/logout";

    explicit SettingPageController(QObject *parent = nullptr);

    [[nodiscard]] QString version() const { return m_version; }
    [[nodiscard]] QString buildNumber() const { return m_buildNumber; }
    [[nodiscard]] bool newVersion() const { return m_newVersion; }
    [[nodiscard]] const std::optional<UpdateInfo> &updateInfo() const { return m_updateInfo; }

    // "当前门店  " and the shop name, or "暂无门店".
    [[nodiscard]] QString shopText() const;
    [[nodiscard]] bool awaitsReview() const;
    [[nodiscard]] bool showsShop() const { return !awaitsReview(); }
    [[nodiscard]] bool showsCommunityManage() const;
    [[nodiscard]] bool showsArrangement() const;

    Q_INVOKABLE void getVersion();
    Q_INVOKABLE void checkUpdate();
    Q_INVOKABLE void goSwitchShop();
    Q_INVOKABLE void goCommunityManage();
    Q_INVOKABLE void goArrangement();
    Q_INVOKABLE void goAccountDeletion();
    // Opens the store page of the last update answer, when it names an https one.
    Q_INVOKABLE void openStore();
    // Asks to confirm, then signs out. Ignored while a logout is under way.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void versionChanged();
    void newVersionChanged();

protected:
    // After the page's first frame: the version and the update check.
    void onReady() override;

private:
    [[nodiscard]] std::optional<qint64> userType() const;
    void sendLogout();

    QString m_version;
    QString m_buildNumber;
    bool m_newVersion = false;
    std::optional<UpdateInfo> m_updateInfo;
    BusyGuard m_loggingOut;

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(Env, env, setEnv)
    STATION_SERVICE(Session, session, setSession)
    STATION_SERVICE(UrlUtil, urlUtil, setUrlUtil)
};
