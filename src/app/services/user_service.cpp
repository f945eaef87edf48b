/*
 * Holds the signed-in user and persists it in two places: the record without its token goes in the
 * key-value store, and the token goes in protected storage as a small JSON entry naming the uid it
 * belongs to. init sets the build info and API host, restores the working and review flags
 * synchronously and emits ready. It then restores the user asynchronously, because protected
 * storage answers through callbacks. m_restoring marks that window, and setCurrentUser and
 * clearLoginStorage clear it, so a late restore result never overwrites a newer sign-in or
 * sign-out.
 */
#include "app/services/user_service.h"

#include "platform/crash/crash_reporter.h"
#include "platform/native_bridge/native_bridge.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/secure_store.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSession, "station.session")

namespace {
const QString kContainer = QString::fromLatin1(UserService::containerName);
const QString kUserKey = QString::fromLatin1(UserService::userModelKey);
const QString kWorkingKey = QString::fromLatin1(UserService::isWorkingKey);
const QString kInReviewKey = QString::fromLatin1(UserService::isInReviewKey);
const QString kTokenKey = QString::fromLatin1(UserService::tokenKey);

QJsonObject storedForm(const UserModel &user)
{
    QJsonObject json = user.toJson();
    // The token is left out of the plain record; storeUser writes it to protected storage instead.
    json.remove(u"token"_s);
    return json;
}

QString uidText(const UserModel &user)
{
    // A user with no id gets an empty uid text, both in entries written and in the ones checked.
    return user.id ? QString::number(*user.id) : QString();
}

// The keychain holds the token together with the user it was issued to, so
// a token is only ever restored for that user's record.
QString tokenEntry(const UserModel &user, const QString &token)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"uid"_s, uidText(user)}, {u"token"_s, token}})
                                 .toJson(QJsonDocument::Compact));
}

std::optional<QString> tokenFor(const UserModel &user, const QString &entry)
{
    const QJsonObject json = QJsonDocument::fromJson(entry.toUtf8()).object();
    const QJsonValue token = json.value(u"token"_s);
    // Example: an entry whose uid is 41, read for user 42, yields nothing, and so does one missing
    // its uid or token; the uid is compared as text.
    if (!token.isString() || json.value(u"uid"_s).toString() != uidText(user))
        return std::nullopt;
    return token.toString();
}
} // namespace

UserService::UserService(const Storage &storage, QObject *parent)
    : QObject(parent), m_store(storage.keyValueStore), m_secure(storage.secureStore),
      m_bridge(storage.nativeBridge), m_env(storage.env), m_reporter(storage.crashReporter)
{
    // The shell's crash-report tags follow whoever is signed in.
    connect(this, &UserService::currentUserChanged, this, &UserService::setSentryScope);
}

UserService::~UserService() = default;

void UserService::init(std::function<void()> done)
{
    m_deviceModel = ::deviceModel();
    m_buildKind = buildKindFor(m_package.packageName);
    Q_EMIT infoChanged();
    if (Env *env = m_env.data())
        env->setApiHost(apiHostFor(m_buildKind));

    if (KeyValueStore *store = m_store.data()) {
        // The store lost its user along with the rest: a token left behind
        // would belong to nobody, so the session ends here too.
        if (store->open(kContainer) == KeyValueStore::OpenResult::Recovered && m_secure.data())
            m_secure.data()->remove(kTokenKey);
    }

    restoreFlags();
    // ready comes before the user is restored because the flags are usable already;
    // sessionRestored marks the end of the token read.
    m_ready = true;
    Q_EMIT ready();
    // The token comes from protected storage, which answers later: until it
    // has, the session is not restored (the splash waits for it).
    m_restoring = true;
    restoreUser([this, done = std::move(done)] {
        m_restoring = false;
        Q_EMIT sessionRestored();
        if (done)
            done();
    });
}

void UserService::restoreUser(std::function<void()> next)
{
    KeyValueStore *store = m_store.data();
    SecureStore *secure = m_secure.data();
    // With no store or no saved record the app starts signed out without touching protected
    // storage.
    if (!store || !store->contains(kContainer, kUserKey))
        return next();

    const QJsonValue stored = store->value(kContainer, kUserKey);
    if (!stored.isObject()) {
        discardStoredUser(u"not an object"_s);
        return next();
    }
    QString error;
    std::optional<UserModel> user = UserModel::fromJson(stored.toObject(), &error);
    if (!user) {
        discardStoredUser(error);
        return next();
    }
    if (!secure) {
        // Without protected storage the user is restored with no token, so the bridge is not told.
        user->token.reset();
        restored(*user);
        return next();
    }

    if (user->token) {
        // An older store kept the token in the plain file. Move it to protected
        // storage, and take it out of the file only once that copy is safe.
        secure->write(kTokenKey, tokenEntry(*user, *user->token), this,
                      [this, user = *user, next](const SecureStore::Result &result) {
                          if (result.persisted) {
                              QJsonObject json = m_store.data()->value(kContainer, kUserKey).toObject();
                              json.remove(u"token"_s);
                              m_store.data()->setValue(kContainer, kUserKey, json);
                          } else {
                              qCWarning(lcSession) << "token left in the store until protected storage works";
                          }
                          // Whether or not the copy persisted, the user is restored with the token
                          // it had in the file.
                          restored(user);
                          next();
                      });
        return;
    }
    secure->read(kTokenKey, this, [this, user = *user, next](const SecureStore::Result &result) mutable {
        if (!result.ok)
            qCWarning(lcSession).noquote() << "the stored token could not be read:" << result.error;
        // A failed read, an empty value or an entry for another uid all leave the user without a
        // token.
        user.token = result.ok && result.value ? tokenFor(user, *result.value) : std::nullopt;
        // The entry is removed only while still restoring: once a sign-in or sign-out has
        // happened, the entry in protected storage may already be the new user's.
        if (m_restoring && result.ok && result.value && !user.token) {
            // Someone else's token, or one of an older build with no owner: never pair it.
            qCWarning(lcSession) << "the stored token belongs to no stored user; starting signed out";
            m_secure.data()->remove(kTokenKey);
        }
        restored(user);
        next();
    });
}

void UserService::restored(const UserModel &user)
{
    // A user signed in or out while the token was read is the one that counts.
    if (!m_restoring)
        return;
    m_currentUser = user;
    Q_EMIT currentUserChanged();
    // A restored user without a token is published but not passed to the native bridge.
    if (user.token)
        tellBridge(user);
}

void UserService::discardStoredUser(const QString &reason)
{
    // A record of the wrong shape must not keep the app from starting: keep a
    // copy of the file for later, start signed out.
    KeyValueStore *store = m_store.data();
    const QString copy = store->keepCopyAside(kContainer);
    qCWarning(lcSession).noquote() << "stored user unreadable (" << reason << "); starting signed out"
                                   << (copy.isEmpty() ? u""_s : u"; the store was copied to "_s + copy);
    // Only the unreadable record goes; the flags in the same container stay.
    store->remove(kContainer, kUserKey);
    if (SecureStore *secure = m_secure.data())
        secure->remove(kTokenKey);
}

void UserService::restoreFlags()
{
    KeyValueStore *store = m_store.data();
    if (!store)
        return;
    const QJsonValue working = store->value(kContainer, kWorkingKey);
    // A missing flag leaves m_isWorking as it is; a value of the wrong type is only logged.
    if (working.isBool())
        setWorking(working.toBool());
    else if (!working.isUndefined())
        qCWarning(lcSession) << "ignoring a stored working flag that is not a bool";
    const QJsonValue review = store->value(kContainer, kInReviewKey);
    // Anything but a stored true counts as not in review.
    const bool inReview = review.isBool() && review.toBool();
    if (inReview != m_isInReview) {
        m_isInReview = inReview;
        Q_EMIT isInReviewChanged();
    }
}

void UserService::setCurrentUser(const std::optional<UserModel> &user)
{
    m_restoring = false;
    // The comparison avoids emitting for the same user; the storage below is written either way.
    const bool changed = m_currentUser != user;
    m_currentUser = user;
    if (changed)
        Q_EMIT currentUserChanged();

    KeyValueStore *store = m_store.data();
    SecureStore *secure = m_secure.data();
    // Signing out through here removes the record and the token but, unlike clearLoginStorage,
    // keeps the working and review flags.
    if (!user) {
        if (store)
            store->remove(kContainer, kUserKey);
        if (secure)
            secure->remove(kTokenKey);
        forgetBridge();
        return;
    }
    if (user->token)
        tellBridge(*user);
    storeUser(*user);
}

void UserService::storeUser(const UserModel &user)
{
    if (KeyValueStore *store = m_store.data())
        store->setValue(kContainer, kUserKey, storedForm(user));
    if (SecureStore *secure = m_secure.data()) {
        // A user without a token also removes any older token entry, so none is left to pair with
        // the new record.
        if (user.token)
            secure->write(kTokenKey, tokenEntry(user, *user.token));
        else
            secure->remove(kTokenKey);
    }
}

void UserService::tellBridge(const UserModel &user)
{
    NativeBridge *bridge = m_bridge.data();
    if (!bridge)
        return;
    // Only development builds log the uid, and the token itself is not logged.
    if (isDev())
        qCInfo(lcSession).noquote() << "setLoginInfo uid" << uidText(user);
    // A missing token is sent as an empty string.
    bridge->setLoginInfo(uidText(user), user.token.value_or(QString()));
}

void UserService::forgetBridge()
{
    if (NativeBridge *bridge = m_bridge.data())
        bridge->setLoginInfo(QString(), QString());
}

void UserService::clearLoginStorage(const std::function<void()> &done)
{
    // Cleared first so that a token read still in flight from init cannot restore the user
    // afterwards.
    m_restoring = false;
    if (m_currentUser) {
        m_currentUser.reset();
        Q_EMIT currentUserChanged();
    }
    if (KeyValueStore *store = m_store.data()) {
        store->remove(kContainer, kUserKey);
        store->remove(kContainer, kWorkingKey);
        store->remove(kContainer, kInReviewKey);
    }
    if (SecureStore *secure = m_secure.data())
        secure->remove(kTokenKey);
    forgetBridge();
    setWorking(false);
    // done runs synchronously, after every store has been cleared.
    if (done)
        done();
}

void UserService::setWorking(bool working)
{
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
}

void UserService::setInReview(bool inReview)
{
    // The flag is written even when unchanged, so the stored copy always matches the last call.
    if (KeyValueStore *store = m_store.data())
        store->setValue(kContainer, kInReviewKey, inReview);
    if (m_isInReview == inReview)
        return;
    m_isInReview = inReview;
    Q_EMIT isInReviewChanged();
}

void UserService::setSentryScope()
{
    CrashReporter *reporter = m_reporter.data();
    if (!reporter)
        return;
    // When signed out, every tag is dropped rather than left with the last user's values.
    if (!isSignedIn()) {
        reporter->clearTags();
        return;
    }
    const UserModel &user = *m_currentUser;
    reporter->setTag(u"user_shop"_s, user.shopName);
    // A user with no id sets the id tag to an empty optional.
    reporter->setTag(u"user_id"_s,
                     user.id ? std::optional<QString>(QString::number(*user.id)) : std::nullopt);
    reporter->setTag(u"user_name"_s, user.name);
    reporter->setTag(u"user_mobile"_s, user.mobile);
}
