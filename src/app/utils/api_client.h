#pragma once

#include <QObject>
#include <QString>

#include <optional>

class CommonUtil;
class Env;
class PushClient;
class QNetworkAccessManager;
class QUrl;
class Reachability;
class Session;
class UserService;

// What every request to the API server shares: the network manager, the
// host (Env), the session headers (UserService), reachability, the push
// registration id ("rid"), the toasts and loading overlay, and the session end
// on 1001. Built once by the composition root; an HttpUtil is built per
// request on it:
//
//     HttpUtil(api()).post(QString::fromLatin1(assignPath), fields, this, done);
class ApiClient : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        QNetworkAccessManager *network = nullptr;
        Env *env = nullptr;
        UserService *userService = nullptr;
        Reachability *reachability = nullptr;
        CommonUtil *commonUtil = nullptr;
        PushClient *pushClient = nullptr;
        Session *session = nullptr;
    };

    explicit ApiClient(const Services &services, QObject *parent = nullptr);

    [[nodiscard]] QNetworkAccessManager *network() const { return m_network; }
    [[nodiscard]] Env *env() const { return m_env; }
    [[nodiscard]] UserService *userService() const { return m_userService; }
    [[nodiscard]] CommonUtil *commonUtil() const { return m_commonUtil; }
    [[nodiscard]] Session *session() const { return m_session; }
    // The session's end is set after the session is built (it sends requests itself).
    void setSession(Session *session) { m_session = session; }

    // The API host requests go to now.
    [[nodiscard]] QString apiHost() const;
    // Whether a request to `url` can go out: a server on this machine always
    // can; another one while the phone has a network (unknown counts as reachable).
    [[nodiscard]] bool reaches(const QUrl &url) const;
    [[nodiscard]] std::optional<QString> pushRegistrationId() const;

private:
    // All live as long as the process.
    QNetworkAccessManager *m_network;
    Env *m_env;
    UserService *m_userService;
    Reachability *m_reachability;
    CommonUtil *m_commonUtil;
    PushClient *m_pushClient;
    Session *m_session;
};
