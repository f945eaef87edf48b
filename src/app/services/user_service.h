#pragma once

#include "app/data/models/user_model.h"
#include "env.h"
#include "platform/device/device_info.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

class CrashReporter;
class KeyValueStore;
class NativeBridge;
class SecureStore;

// The session: which build this is, and who is signed in. The user record is
// kept in the local store (without its token) and the token in protected
// storage; both are restored by init() at the next start.
class UserService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY currentUserChanged)
    Q_PROPERTY(bool isWorking READ isWorking WRITE setWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(bool isInReview READ isInReview WRITE setInReview NOTIFY isInReviewChanged)
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY infoChanged)
    Q_PROPERTY(QString buildNumber READ buildNumber NOTIFY infoChanged)
    Q_PROPERTY(QString deviceModel READ deviceModel NOTIFY infoChanged)
    Q_PROPERTY(bool isDev READ isDev NOTIFY infoChanged)

public:
    static constexpr auto containerName = "user_data";
    static constexpr auto userModelKey = "USER_MODEL_KEY";
    static constexpr auto isWorkingKey = "IS_WORKING";
    static constexpr auto isInReviewKey = "IS_INREVIEW";
    static constexpr auto tokenKey = "USER_TOKEN_KEY";

    // Where the session is kept and told; each may be missing in a test.
    struct Storage
    {
        KeyValueStore *keyValueStore = nullptr;
        SecureStore *secureStore = nullptr;
        NativeBridge *nativeBridge = nullptr;
        Env *env = nullptr;
        CrashReporter *crashReporter = nullptr;
    };

    explicit UserService(const Storage &storage, QObject *parent = nullptr);
    ~UserService() override;

    // Replaces the package information init() reads; for tests, before init().
    void setPackageInfo(const PackageInfo &info) { m_package = info; }
    [[nodiscard]] const PackageInfo &packageInfo() const { return m_package; }

    // Fills the build information, sets the API host of the build kind and
    // opens the store (ready, before it returns), then restores the stored
    // session, whose token protected storage answers with later
    // (sessionRestored); `done` runs once that is finished.
    void init(std::function<void()> done = {});
    [[nodiscard]] bool isReady() const { return m_ready; }
    // From init() until the stored token has been read, unless a sign-in or
    // sign-out came first; sessionRestored() ends it.
    [[nodiscard]] bool isRestoringSession() const { return m_restoring; }

    [[nodiscard]] std::optional<UserModel> currentUser() const { return m_currentUser; }
    // Replaces, announces and stores the user (every time, also when unchanged)
    // and hands uid and token to the native bridge. nullopt forgets the user.
    void setCurrentUser(const std::optional<UserModel> &user);
    [[nodiscard]] bool isSignedIn() const { return m_currentUser && m_currentUser->token; }

    // Signs out locally (user, token, working and review flags), then calls `done`.
    void clearLoginStorage(const std::function<void()> &done = {});

    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    void setWorking(bool working);
    [[nodiscard]] bool isInReview() const { return m_isInReview; }
    // Also stored, under "IS_INREVIEW".
    void setInReview(bool inReview);

    [[nodiscard]] QString appVersion() const { return m_package.version; }
    [[nodiscard]] QString buildNumber() const { return m_package.buildNumber; }
    [[nodiscard]] QString deviceModel() const { return m_deviceModel; }
    [[nodiscard]] bool isDev() const { return m_buildKind == BuildKind::Development; }
    [[nodiscard]] BuildKind buildKind() const { return m_buildKind; }
    // The API base URL of this build kind.
    [[nodiscard]] QString apiHost() const { return apiHostFor(m_buildKind); }

    // Crash-report tags of the signed-in user; all cleared when nobody is.
    void setSentryScope();

Q_SIGNALS:
    void currentUserChanged();
    void isWorkingChanged();
    void isInReviewChanged();
    void infoChanged();
    void ready();
    void sessionRestored();

private:
    void restoreUser(std::function<void()> next);
    void restored(const UserModel &user);
    void discardStoredUser(const QString &reason);
    void restoreFlags();
    void tellBridge(const UserModel &user);
    // Takes back what the native side was told of the signed-in user.
    void forgetBridge();
    void storeUser(const UserModel &user);

    QPointer<KeyValueStore> m_store;
    QPointer<SecureStore> m_secure;
    QPointer<NativeBridge> m_bridge;
    QPointer<Env> m_env;
    QPointer<CrashReporter> m_reporter;
    PackageInfo m_package = PackageInfo::current();
    QString m_deviceModel;
    BuildKind m_buildKind = BuildKind::Production;
    std::optional<UserModel> m_currentUser;
    bool m_isWorking = false;
    bool m_isInReview = false;
    bool m_ready = false;
    // While the stored token is read; a user set or cleared meanwhile ends it.
    bool m_restoring = false;
};
