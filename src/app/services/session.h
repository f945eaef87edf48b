#pragma once

#include "app/data/models/user_model.h"
#include "app/navigation/page.h"

#include <QObject>
#include <QPointer>
#include <QString>

class Env;
class ImageCache;
class MapTiles;
class Navigator;
class SocketIoService;
class UserService;

// Where a session begins and ends on the phone. Beginning (the splash
// decision, a login, the review page once review is over) opens the live
// channel, sets the vehicle flag and replaces the stack with the user's first
// page; ending (logout, account deletion, a 1001 from the server) clears the
// stored login, the pictures the user's pages fetched and the map tiles they
// showed, closes the live channel and replaces the stack with the login page.
class Session : public QObject
{
    Q_OBJECT

public:
    Session(UserService *users, SocketIoService *socket, Env *env, Navigator *navigator,
            QObject *parent = nullptr);

    // Emptied whenever a session ends: the next user sees no photo of the last one's.
    void setImageCache(ImageCache *cache);
    // Emptied with it: the tiles kept tell which streets the user looked at.
    void setMapTiles(MapTiles *tiles);

    // The vehicle manager's list for user type 7, the main tab page for anyone else.
    [[nodiscard]] static Page homePageFor(const UserModel &user);

    // Opens the live channel with the user's id and token and sets the
    // vehicle flag (on unless the user is limited).
    void open(const UserModel &user);
    // open(), then makes the user's first page the whole stack.
    void begin(const UserModel &user);
    // How the app knows that the account is under review.
    enum class Review {
        // The login's answer said so just now: the page slides in.
        Answered,
        // The flag kept from an earlier sign-in (a cold start): the page asks
        // the server once by itself, for a review that ended meanwhile.
        Stored,
    };
    // The review page's argument (true) that has it ask the server once as it opens.
    static constexpr auto askOnOpenKey = "askOnOpen";
    // open(), then makes the review page the whole stack: the account waits
    // for its review there, and reaches no other page until it has ended.
    void awaitReview(const UserModel &user, Review review);
    // Makes the signed-in user's first page the whole stack, or the login page
    // when nobody is signed in.
    void openHome();

    enum ToastOrder { ToastFirst, ToastLast };
    // Ends the session after the server agreed (logout, account deletion),
    // showing `toast` before or after the login page comes.
    void end(const QString &toast, ToastOrder order);
    // The server ended the session (code 1001): "登录已过期".
    void expire();

Q_SIGNALS:
    // A note for the user as a session ends ("登录已过期"), emitted in its
    // place among the steps: the composition root shows it as a toast.
    void toastRequested(const QString &text);

private:
    void signOut(const QString &toast, ToastOrder order);

    QPointer<UserService> m_users;
    QPointer<SocketIoService> m_socket;
    QPointer<Env> m_env;
    QPointer<Navigator> m_navigator;
    QPointer<ImageCache> m_imageCache;
    QPointer<MapTiles> m_mapTiles;
};
