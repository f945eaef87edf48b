/*
 * Tests DevEnvConfigController and its QML view inside a TestApp: opening the page switches the
 * app's API host to the development host, a chosen host receives the next request, the proxy
 * settings leave routing alone, and the back action pushes a fresh Login page. The view test
 * builds DevEnvConfigView in its own engine and window, attaches the app context, and drives it by
 * mouse clicks and key presses. This checks host choice and proxy-field filtering the way a user
 * makes them, against the same env the controller tests read.
 */
#include "app/modules/dev_env_config/controllers/dev_env_config_controller.h"
#include "app/navigation/component_finder.h"
#include "app/utils/http_util.h"
#include "build_config.h"
#include "support/opened_page.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Types into the focused item of the window, one key at a time.
void typeText(QWindow &window, const QString &text)
{
    // Each character is sent as its Latin-1 key code, so the text must stay within Latin-1.
    for (const QChar ch : text)
        QTest::keyClick(&window, ch.toLatin1());
}
} // namespace

class TstDevEnvConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingSwitchesToTheDevelopmentHost();
    void chosenHostTakesTheNextRequest();
    void backArrowPushesALoginPage();
    void viewFollowsTheChoice();
};

void TstDevEnvConfig::openingSwitchesToTheDevelopmentHost()
{
    TestApp app;
    // Before the page opens, requests go to the test fixture; opening must override that.
    QCOMPARE(app.env.apiHost(), app.api.origin());
    OpenedPage<DevEnvConfigController> page(app, Page::DevEnvConfig, {}, {.under = {Page::Login}});
    const DevEnvConfigController &controller = page.controller;
    QCOMPARE(app.env.apiHost(), apiHostFor(BuildKind::Development));
    // The developers' local server, then the development and the production API hosts.
    QCOMPARE(controller.hostList(),
             (QStringList{QString::fromUtf8(BuildConfig::devLanHost), apiHostFor(BuildKind::Development),
                          apiHostFor(BuildKind::Production)}));
    // The developers' local server is reached on port 6500.
    QVERIFY(controller.hostList().first().endsWith(u":6500"_s));
    QCOMPARE(controller.selectedHost(), apiHostFor(BuildKind::Development));
    QVERIFY(!controller.isProxy());
}

void TstDevEnvConfig::chosenHostTakesTheNextRequest()
{
    TestApp app;
    // A second fixture with its own origin, so which fixture answers shows the host in use.
    ApiFixture other;
    app.api.ok(u"/login/get_review_status"_s);
    other.ok(u"/login/get_review_status"_s);
    OpenedPage<DevEnvConfigController> page(app, Page::DevEnvConfig, {}, {.under = {Page::Login}});
    DevEnvConfigController &controller = page.controller;

    const auto send = [&] {
        // Each send builds an HttpUtil over app.apiClient; whichever fixture receives it shows the
        // host env held at that moment.
        HttpUtil(&app.apiClient).post(u"/login/get_review_status"_s, {}, &controller, {});
    };
    controller.selectHost(other.origin());
    QCOMPARE(controller.selectedHost(), other.origin());
    QCOMPARE(app.env.apiHost(), other.origin());
    send();
    QVERIFY(other.waitFor(u"/login/get_review_status"_s));

    controller.selectHost(app.api.origin());
    send();
    QVERIFY(app.api.waitFor(u"/login/get_review_status"_s));
    // Still 1: the second request went to app.api, not to other.
    QCOMPARE(other.count(), 1);

    // The proxy switch changes no request.
    controller.toggleProxy();
    controller.setProxyAddress(u"10.0.0.8"_s);
    QVERIFY(controller.isProxy());
    send();
    // A count of 2 on app.api shows the request after the proxy change still went there.
    QVERIFY(app.api.waitFor(u"/login/get_review_status"_s, 2));
    QCOMPARE(other.count(), 1);
}

void TstDevEnvConfig::backArrowPushesALoginPage()
{
    TestApp app;
    app.navigator.offAll(Page::Login);
    app.navigator.to(Page::DevEnvConfig);
    // Built directly and wired to the app context instead of opened as a page, so openLogin acts
    // on the stack set up above.
    DevEnvConfigController controller;
    app.context.wire(&controller);
    controller.openLogin();
    QCOMPARE(app.navigator.pages(), stackOf({Page::Login, Page::DevEnvConfig, Page::Login}));
    // Both come up from the bottom, as dialog-style pages.
    for (const int row : {1, 2})
        QCOMPARE(app.navigator.entries().at(row).transition, Navigator::Transition::FromBottom);
}

void TstDevEnvConfig::viewFollowsTheChoice()
{
    TestApp app;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    // Attaching the context lets the view's controller use the same env that the assertions below
    // read.
    if (AppContext *context = TestApp::current())
        AppContext::attach(engine, context);
    QQuickWindow window;
    // A phone-sized window, so the rows are laid out and can be clicked.
    window.resize(390, 844);
    window.show();
    QQmlComponent component(&engine, ComponentFinder::urlFor(u"DevEnvConfigView"_s));
    QScopedPointer<QObject> page(component.createWithInitialProperties({{u"entryId"_s, 1}}));
    QVERIFY2(page, qPrintable(component.errorString()));
    auto *root = qobject_cast<QQuickItem *>(page.data());
    root->setParentItem(window.contentItem());
    root->setSize(window.size());

    auto *current = root->findChild<QQuickItem *>(u"currentHost"_s);
    QVERIFY(current);
    QCOMPARE(current->property("text").toString(), u"当前环境:  "_s + apiHostFor(BuildKind::Development));

    auto *controller = page->property("controller").value<DevEnvConfigController *>();
    const QString third = controller->hostList().at(2);
    auto *row = Find::item(root, u"hostRow2"_s);
    QVERIFY(row);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Clicks 40 px from the left, vertically centred on the row at index 2, the third host in the
    // list.
    QTest::mouseClick(&window, Qt::LeftButton, {}, row->mapToScene(QPointF(40, row->height() / 2)).toPoint());
    QTRY_COMPARE(app.env.apiHost(), third);
    QCOMPARE(current->property("text").toString(), u"当前环境:  "_s + third);
    auto *check = Find::item(root, u"hostCheck2"_s);
    QVERIFY(check->property("source").toUrl().toString().endsWith(u"checked.png"_s));

    // Only digits and dots stay in the proxy field, at most fifteen.
    auto *field = root->findChild<QQuickItem *>(u"proxyField"_s);
    QVERIFY(field);
    field->forceActiveFocus();
    // Selecting everything first makes the typed keys replace whatever text the field starts with.
    QMetaObject::invokeMethod(field, "selectAll");
    typeText(window, u"19a2.168.b1.100123"_s);
    // The letters a and b are dropped, leaving "192.168.1.100123" (16 characters); the
    // fifteen-character limit then cuts the final 3.
    QCOMPARE(field->property("text").toString(), u"192.168.1.10012"_s);
    QCOMPARE(controller->proxyAddress(), u"192.168.1.10012"_s);
}

STATION_TEST_MAIN(TstDevEnvConfig)
#include "tst_dev_env_config.moc"
