#include "app/modules/splash_view/controllers/splash_view_controller.h"
#include "app/navigation/component_finder.h"
#include "app/routes/app_pages.h"
#include "support/channel_probe.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstSplashView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void decidesOnceAfterTheFirstFrame();
    void waitsForTheStoredToken();
    void channelReallyConnects();
};

// The rows share a rule: with a token the vehicle flag becomes the opposite of isLimited, and an
// absent isLimited counts as false. Without a token the flag keeps its earlier value. The stored
// review state decides the page only when there is a token.
void TstSplashView::decision_data()
{
    QTest::addColumn<bool>("hasToken");
    QTest::addColumn<QVariant>("isLimited");
    QTest::addColumn<QVariant>("userType");
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("enabledAfter");
    QTest::addColumn<bool>("inReview"); // the stored review state

    const QVariant absent;
    // Without a token the flag is left as it was, whatever that is.
    QTest::newRow("no stored user") << false << absent << absent << true << Page::Login << true << false;
    QTest::newRow("stored user without token")
        << false << QVariant(true) << QVariant(1) << false << Page::Login << false << false;
    QTest::newRow("token, isLimited absent")
        << true << absent << QVariant(1) << false << Page::MainTab << true << false;
    QTest::newRow("token, isLimited false")
        << true << QVariant(false) << QVariant(3) << false << Page::MainTab << true << false;
    QTest::newRow("token, isLimited true")
        << true << QVariant(true) << QVariant(1) << true << Page::MainTab << false << false;
    QTest::newRow("token, user type absent")
        << true << QVariant(false) << absent << false << Page::MainTab << true << false;
    QTest::newRow("vehicle manager") << true << absent << QVariant(7) << false << Page::ThirdVehicleList
                                     << true << false;
    QTest::newRow("limited vehicle manager")
        << true << QVariant(true) << QVariant(7) << true << Page::ThirdVehicleList << false << false;
    // Under review the session runs, and waits on the review page; the
    // server is asked only from there.
    QTest::newRow("under review") << true << QVariant(true) << QVariant(4) << true << Page::InreviewPage
                                  << false << true;
    QTest::newRow("vehicle manager under review")
        << true << absent << QVariant(7) << false << Page::InreviewPage << true << true;
    QTest::newRow("review state without token")
        << false << absent << QVariant(4) << true << Page::Login << true << true;
}

void TstSplashView::decision()
{
    QFETCH(bool, hasToken);
    QFETCH(QVariant, isLimited);
    QFETCH(QVariant, userType);
    QFETCH(bool, enabledBefore);
    QFETCH(Page, page);
    QFETCH(bool, enabledAfter);
    QFETCH(bool, inReview);

    TestApp app;
    UserModel user;
    user.id = 42;
    user.name = u"站长"_s;
    if (hasToken)
        user.token = u"tok-42"_s;
    if (isLimited.isValid())
        user.isLimited = isLimited.toBool();
    if (userType.isValid())
        user.userType = userType.toInt();
    app.userService.setCurrentUser(user);
    app.userService.setInReview(inReview);
    app.env.setVehicleEnabled(enabledBefore);

    // The page decides as it shows.
    OpenedPage<SplashViewController> splash(app, Page::SplashView, {}, {.under = {}});

    // The decided page replaces the whole stack and is not animated.
    QCOMPARE(app.navigator.pages(), stackOf({page}));
    QVERIFY(!app.navigator.top()->animated);
    QCOMPARE(app.env.isVehicleEnabled(), enabledAfter);
    // The channel starts with the user's own identity, and only with a token.
    const ChannelProbe channel = ChannelProbe::of(app.socketIoService);
    // For example, user 42 with token "tok-42" opens a channel to the API origin plus "/user",
    // with uid "42".
    QCOMPARE(channel.opened, hasToken);
    if (hasToken) {
        QCOMPARE(channel.url, QUrl(app.api.origin() + u"/user"_s));
        QCOMPARE(channel.uid, u"42"_s);
        QCOMPARE(channel.token, u"tok-42"_s);
    }
    app.socketIoService.disconnect();
    // No request goes to the server.
    QCOMPARE(app.api.count(), 0);

    // A second call changes nothing.
    app.navigator.offAll(Page::SplashView, {}, false);
    // decide runs only once, so after the stack is reset to the splash page a second call leaves
    // it there.
    splash.controller.decide();
    QCOMPARE(app.navigator.pages(), stackOf({Page::SplashView}));
}

void TstSplashView::decidesOnceAfterTheFirstFrame()
{
    TestApp app;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    // The engine gets the app context only when TestApp::current returns one.
    if (AppContext *context = TestApp::current())
        AppContext::attach(engine, context);
    QQuickWindow window;
    window.resize(390, 844);
    window.show();

    // As at start-up: the route's binding first, then the page as the whole stack.
    AppPages::openInitialRoute(app.navigator, app.container);
    // The initial route leaves the splash page as the only entry before its view is built.
    QCOMPARE(app.navigator.pages(), stackOf({Page::SplashView}));

    QQmlComponent component(&engine, ComponentFinder::urlFor(u"SplashViewView"_s));
    // The view is bound to the splash entry through entryId.
    QScopedPointer<QObject> page(component.createWithInitialProperties(
        {{u"entryId"_s, app.navigator.topId()}, {u"arguments"_s, QVariantMap()}}));
    QVERIFY2(page, qPrintable(component.errorString()));
    auto *item = qobject_cast<QQuickItem *>(page.data());
    item->setParentItem(window.contentItem());

    // The view's controller is the same object the container holds.
    auto *controller = app.container.find<SplashViewController>();
    QVERIFY(controller);
    QCOMPARE(controller, page->property("controller").value<SplashViewController *>());
    // QTRY_COMPARE spins the event loop until a rendered frame triggers the decision. No user was
    // stored, so the result is Login.
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::Login}));
    QVERIFY(controller->hasDecided());
}

// At a cold start the token comes from protected storage while the splash is
// built: the splash does not take the user for signed out meanwhile.
void TstSplashView::waitsForTheStoredToken()
{
    TestApp app;
    UserModel user;
    user.id = 42;
    user.token = u"tok-42"_s;
    user.userType = 4;
    app.userService.setCurrentUser(user);
    // setCurrentUser writes the token to the secure store, which has to finish before a second
    // service can read it back.
    QTRY_VERIFY(app.secureStore.isIdle());
    // A second UserService on the same two stores behaves like a cold start. Right after init it
    // is ready but still restoring the session.
    UserService restarted({&app.keyValueStore, &app.secureStore, nullptr, nullptr, nullptr});
    restarted.init();
    QVERIFY(restarted.isReady());
    QVERIFY(restarted.isRestoringSession());
    app.navigator.offAll(Page::SplashView, {}, false);

    SplashViewController controller;
    app.context.wire(&controller);
    controller.setUserService(&restarted);
    controller.start();
    // While the token is being restored, decide neither decides nor leaves the splash page.
    controller.decide();
    QVERIFY(!controller.hasDecided());
    QCOMPARE(app.navigator.pages(), stackOf({Page::SplashView}));

    // Once the restore ends, the pending decision runs: the stored user has a token and is not
    // under review, so the result is MainTab, and the channel uses the restored token.
    QTRY_VERIFY(controller.hasDecided());
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    QCOMPARE(ChannelProbe::of(app.socketIoService).token, u"tok-42"_s);
    app.socketIoService.disconnect();
}

void TstSplashView::channelReallyConnects()
{
    StandinServer standin({u"--uid"_s, u"42"_s, u"--token"_s, u"tok-42"_s});
    QVERIFY2(standin.start(), qPrintable(standin.error()));
    TestApp app;
    app.env.setApiHost(standin.baseUrl());
    UserModel user;
    user.id = 42;
    user.token = u"tok-42"_s;
    user.userType = 4;
    app.userService.setCurrentUser(user);

    SplashViewController controller;
    app.context.wire(&controller);
    // decide switches pages at once. The socket object exists straight away, while its connection
    // completes asynchronously, within the 10-second wait below.
    controller.decide();
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(app.socketIoService.socket());
    QTRY_VERIFY_WITH_TIMEOUT(app.socketIoService.socket()->isConnected(), 10000);
    app.socketIoService.disconnect();
}

STATION_TEST_MAIN(TstSplashView)
#include "tst_splash_view.moc"
