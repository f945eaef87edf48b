#pragma once

#include "app/app_root.h"
#include "support/scene_find.h"
#include "support/standin_server.h"
#include "support/test_network.h"

#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The whole app as main() runs it (its objects, the start-up sequence, the
// shell's Main.qml and the splash decision), against the stand-in server,
// driven by taps and keys as a user would:
//
//     Flow flow;
//     QVERIFY(flow.start());           // no stored session: the login page
//     QVERIFY(flow.signIn(u"13800000001"_s));
//     QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
//     QVERIFY(flow.tap(u"settingsIcon"_s));
class Flow
{
public:
    // Extra arguments for the stand-in ("--no-ticker" is given unless they
    // ask for live counters with "--ticker-ms N"). With "--mqtt-port N" the
    // app's remote driving uses the stand-in's broker there; without it, a
    // port nothing listens on. The maps draw the plain ground unless they
    // ask for the stand-in's streets with streets(). The app is the build's
    // own kind unless `packageName` names another (a production build's).
    explicit Flow(QStringList standinArgs = {}, const QString &packageName = {});
    // The stand-in's arguments for a base map: its tile painter, and the tiles
    // painted before kept in the build folder.
    [[nodiscard]] static QStringList streets();
    ~Flow();
    Flow(const Flow &) = delete;
    Flow &operator=(const Flow &) = delete;

    // Before start(): stores the stand-in's sample station manager of shop
    // 11 as a signed-in session, for the splash decision to find. Under
    // review: its manager of shop 12 whose account awaits review (1002), with
    // the review state the login stored. Ended: the manager of shop 11 with
    // the review state an earlier sign-in stored, the review over since.
    enum class Review { Passed, Pending, Ended };
    bool storeManager(Review review = Review::Passed);
    // Starts the stand-in, then the app, and waits for its shell.
    bool start();

    // The top entry of the stack, once it has slid in and come to rest and the stack takes touches:
    // nothing in it moves (but endless loops), no list in it scrolls.
    QQuickItem *restingTop();
    // Taps the item named `name` that shows on the top entry once that entry rests, scrolled on
    // screen first.
    bool tap(const QString &name);
    // Taps `item` where it is now, once the stack takes touches (no closed entry is leaving).
    void tapItem(QQuickItem *item);
    // Scrolls the lists and pages that hold `item` until all of it is on screen, as a user would.
    bool reveal(QQuickItem *item);
    // Taps the window at `point` at once.
    void tapAt(QPoint point);
    // A finger from the window's left edge, `distance` points to the right, let go there unless
    // `release` is false: the back swipe.
    void swipeFromLeftEdge(int distance, bool release = true);
    // Waits for a frame, so that items built since the last one are laid out.
    bool nextFrame();
    // Types `text` key by key into whatever has the focus.
    void type(const QString &text);

    // The first item named `name` anywhere in the window, or under `root`.
    [[nodiscard]] QQuickItem *find(const QString &name, QQuickItem *root = nullptr) const;
    // The first object named `name` (an item or a plain QML object) in the window.
    template<typename T> [[nodiscard]] T *findObject(const QString &name) const
    {
        return Find::object<T>(window() ? window()->contentItem() : nullptr, name);
    }
    [[nodiscard]] QString textOf(const QString &name) const;
    [[nodiscard]] QPoint centreOf(const QQuickItem *item) const;
    [[nodiscard]] QQuickWindow *window() const { return app ? app->window() : nullptr; }
    // QML warnings and errors so far; a flow expects none.
    [[nodiscard]] QStringList warnings() const { return app ? app->qmlProblems() : QStringList(); }

    // The session has ended: the login page alone, nobody stored, no live
    // socket, and not one QML warning on the way.
    bool sessionEnded();
    // A counter of the stand-in's live channel ("live", "connections", ...).
    int live(const char *key);
    // On the login page: types the number, has the stand-in send a code and types `code`.
    bool fillLogin(const QString &mobile, const QString &code = QStringLiteral("1234"));
    // Signs in on the login page with the stand-in's sample code.
    bool signIn(const QString &mobile);
    // Starts the app with nobody stored, signs in as `mobile` and waits for the main tab.
    bool startSignedIn(const QString &mobile);
    // Ends a flow: not one QML warning on the way (they are printed), the live channel closed and
    // protected storage idle.
    bool finish();
    // Waits until protected storage has done what it was asked.
    bool settle(int timeoutMs = 5000);

    StandinServer standin;
    // The app's network, which outlives it: what it asked for (TestNetwork::startsNoRequest).
    TestNetwork network;
    std::unique_ptr<AppRoot> app;
    // Every toast shown, in order.
    QStringList toasts;

private:
    QString m_secureStoreService;
    bool m_streets = false;
    // The app's files, apart from every other test's.
    QTemporaryDir m_storeDirectory;
};
