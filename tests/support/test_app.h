#pragma once

#include "app/app_root.h"
#include "support/api_fixture.h"
#include "support/test_network.h"

#include <QStringList>
#include <QTemporaryDir>

// What a TestApp gives the app it is built on, made before it: the folder of
// its files and the network that counts its requests.
struct TestAppParts
{
    QTemporaryDir dir;
    TestNetwork testNetwork;
};

// The app as main() builds it (AppRoot), with test options: its files in a
// folder of its own, its token under a keyring entry of its own, a production
// build of version 1.2.3.45, requests to an in-process API fixture. It is not
// started: no start-up sequence, no shell; tests of controllers and helpers
// that send requests, show toasts or navigate drive its services. Its context
// is the one QML hosts made while it lives attach to their engines
// (TestApp::current()), and wire() hands its services to a controller:
//
//     TestApp app;
//     app.signIn(7, u"tok"_s);
//     app.api.ok(u"/shop/info"_s, {{u"shopName"_s, u"A"_s}});
//     SomeController controller;
//     app.wire(controller);
//     ...
//     QCOMPARE(app.toasts, QStringList{u"服务器错误"_s});
//     QCOMPARE(app.navigator.pages(), stackOf({Page::Login}));  (support/stack_pages.h)
class TestApp : public TestAppParts, public AppRoot
{
public:
    TestApp();
    ~TestApp() override;
    TestApp(const TestApp &) = delete;
    TestApp &operator=(const TestApp &) = delete;

    // The context QML hosts attach: the TestApp that lives now, or one a
    // test of a few services set itself; null when there is none.
    [[nodiscard]] static AppContext *current();
    static void setCurrent(AppContext *context);

    // Sets every service property of `object` that is still unset.
    void wire(QObject &object) { context.wire(&object); }

    // Signs a user in through UserService (as the login page does).
    void signIn(qint64 id, const QString &token);
    // Talks to the stand-in at `baseUrl` (API and update server, vehicles on)
    // as a signed-in station manager on the main tab.
    void signInAtStandin(const QString &baseUrl);
    // Waits until protected storage has done what it was asked.
    bool settle(int timeoutMs = 5000);
    // Waits until the app has had `times` answers from `path` in all: the replies have finished and
    // whoever asked has handled them (api.waitFor() only says that the request reached the fixture).
    bool waitAnswered(const QString &path, int times = 1, int timeoutMs = 5000);
    // How many answers from `path` the app has had.
    [[nodiscard]] int answered(const QString &path) const
    {
        return int(testNetwork.finishedPaths().count(path));
    }
    // Waits until every request the app sent so far has been answered and handled.
    bool waitIdle(int timeoutMs = 5000);
    // Whether `action` starts no request (TestNetwork::startsNoRequest).
    template<class Action> [[nodiscard]] bool startsNoRequest(Action &&action)
    {
        return testNetwork.startsNoRequest(std::forward<Action>(action));
    }

    ApiFixture api;
    // Every toast shown, in order.
    QStringList toasts;
};
