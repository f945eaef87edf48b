#include "app/modules/main_tab/controllers/main_tab_controller.h"
#include "app/modules/shared/update_check.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// The update check against a second fixture playing the update server (its
// own port, so it is not the API host).
class TstMainTabController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void shellCheckDecision_data();
    void shellCheckDecision();
    void pathsOfBothForms();
    void settingsFormMarksAnyOtherVersion();
    void storeLinkOpensOnlyHttpsOrStoreScheme();
    void storeLinkThatCannotOpenIsNamed();
    void tabsOfLimitedUser();

private:
    std::unique_ptr<TestApp> m_app;
    std::unique_ptr<ApiFixture> m_update;
    QList<QUrl> m_opened;
};

namespace {
const QString shellPath = u"/update/v/com.station.master/1.2.3.45/official/ios/7"_s;

QVariantMap answer(const QVariant &version, const QVariant &description, const QVariant &force)
{
    QVariantMap data{{u"appStoreUrl"_s, u"https://store.example/app"_s}};
    if (version.isValid())
        data.insert(u"version"_s, version);
    if (description.isValid())
        data.insert(u"description"_s, description);
    if (force.isValid())
        data.insert(u"forceUpdate"_s, force);
    return data;
}
} // namespace

void TstMainTabController::init()
{
    m_app = std::make_unique<TestApp>();
    m_update = std::make_unique<ApiFixture>();
    UpdateCheck::setServer(m_update->url(u"/update"_s));
    m_opened.clear();
    // A phone has the store's app for its own scheme.
    m_app->launcher.setAvailableSchemes({u"http"_s, u"https"_s, u"itms-apps"_s});
    m_app->launcher.setOpener([this](const QUrl &url) {
        m_opened.append(url);
        return true;
    });
    m_app->navigator.offAll(Page::MainTab, {}, false);
}

void TstMainTabController::cleanup()
{
    m_app.reset();
    m_update.reset();
}

void TstMainTabController::shellCheckDecision_data()
{
    QTest::addColumn<ApiAnswer>("reply");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("closable");

    const QVariant none;
    QTest::newRow("equal") << ApiAnswer::code(200, u"ok"_s, answer(u"1.2.3.45"_s, u"新"_s, 1)) << false
                           << false;
    QTest::newRow("newer, forceUpdate absent")
        << ApiAnswer::code(200, u"ok"_s, answer(u"1.2.4.1"_s, u"新"_s, none)) << true << true;
    QTest::newRow("another build number")
        << ApiAnswer::code(200, u"ok"_s, answer(u"1.2.3.100"_s, u"新"_s, 1)) << true << true;
    // The server may roll a build back: an older version is offered as a newer one is.
    QTest::newRow("older") << ApiAnswer::code(200, u"ok"_s, answer(u"1.2.3.9"_s, u"新"_s, 0)) << true
                           << false;
    QTest::newRow("the same version written otherwise is another text")
        << ApiAnswer::code(200, u"ok"_s, answer(u"1.2.3.045"_s, u"新"_s, 1)) << true << true;
    QTest::newRow("no version") << ApiAnswer::code(200, u"ok"_s, answer(none, u"新"_s, 1)) << false << false;
    QTest::newRow("no description") << ApiAnswer::code(200, u"ok"_s, answer(u"2.0.0.1"_s, none, 1)) << false
                                    << false;
    QTest::newRow("status 0 is not the update server's success")
        << ApiAnswer::ok(answer(u"2.0.0.1"_s, u"新"_s, 1)) << false << false;
    QTest::newRow("status 500") << ApiAnswer::code(500, u"err"_s, answer(u"2.0.0.1"_s, u"新"_s, 1)) << false
                                << false;
    QTest::newRow("forceUpdate 0: no close")
        << ApiAnswer::code(200, u"ok"_s, answer(u"2.0.0.1"_s, u"新"_s, 0)) << true << false;
    QTest::newRow("forceUpdate 1") << ApiAnswer::code(200, u"ok"_s, answer(u"2.0.0.1"_s, u"新"_s, 1)) << true
                                   << true;
    QTest::newRow("forceUpdate 3") << ApiAnswer::code(200, u"ok"_s, answer(u"2.0.0.1"_s, u"新"_s, 3)) << true
                                   << true;
}

void TstMainTabController::shellCheckDecision()
{
    QFETCH(ApiAnswer, reply);
    QFETCH(bool, dialog);
    QFETCH(bool, closable);
    m_app->signIn(7, u"tok"_s);
    m_update->on(shellPath, reply);

    MainTabController controller;
    m_app->context.wire(&controller);
    bool done = false;
    controller.checkUpdate([&done] { done = true; });
    QTRY_VERIFY(done);

    QCOMPARE(m_update->count(shellPath), 1);
    const RecordedRequest request = m_update->last(shellPath);
    QCOMPARE(request.method, QByteArray("GET"));
    QVERIFY(!request.hasHeader("uid"));
    QVERIFY(!request.hasHeader("token"));
    QCOMPARE(m_app->commonUtil.loadingVisible(), false);

    const Navigator::Entry *top = m_app->navigator.top();
    QVERIFY(top);
    if (!dialog) {
        QCOMPARE(m_app->navigator.pages(), stackOf({Page::MainTab}));
        return;
    }
    QCOMPARE(top->page, u"UpdateDialogView"_s);
    QCOMPARE(top->kind, Navigator::Kind::Dialog);
    QCOMPARE(top->arguments.value(u"closable"_s).toBool(), closable);
    QCOMPARE(top->arguments.value(u"description"_s).toString(), u"新"_s);
    QVERIFY(top->arguments.value(u"title"_s).toString().startsWith(u"是否升级到"_s));
    QVERIFY(top->arguments.value(u"title"_s).toString().endsWith(u"版本？"_s));
}

void TstMainTabController::pathsOfBothForms()
{
    const PackageInfo package{u"com.station.master.dev"_s, u"1.0.0"_s, u"7"_s};
    QCOMPARE(UpdateCheck::shellPath(package, 42), u"/v/com.station.master.dev/1.0.0.7/official/ios/42"_s);
    // Nobody signed in: the last piece is the word null.
    QCOMPARE(UpdateCheck::shellPath(package, std::nullopt),
             u"/v/com.station.master.dev/1.0.0.7/official/ios/null"_s);
    QCOMPARE(UpdateCheck::settingsPath(package, u"com.station.master"_s),
             u"/v/com.station.master-1.0.0.7-official-ios"_s);

    // Through the real request, without a user.
    const QString nullPath = u"/update/v/com.station.master/1.2.3.45/official/ios/null"_s;
    m_update->on(nullPath, ApiAnswer::code(200, u"ok"_s, answer(u"1.2.3.45"_s, u"x"_s, 1)));
    MainTabController controller;
    m_app->context.wire(&controller);
    bool done = false;
    controller.checkUpdate([&done] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(m_update->count(nullPath), 1);
}

void TstMainTabController::settingsFormMarksAnyOtherVersion()
{
    const PackageInfo package = m_app->userService.packageInfo();
    const QString path = UpdateCheck::settingsPath(package, UpdateCheck::bundleId());
    for (const auto &[version, other] :
         {std::pair{u"1.2.3.46"_s, true}, std::pair{u"1.2.3.45"_s, false}, std::pair{u"1.1.9.99"_s, true}}) {
        m_update->on(u"/update"_s + path, ApiAnswer::code(200, u"ok"_s, answer(version, u"d"_s, 1)));
        std::optional<UpdateInfo> got;
        bool done = false;
        UpdateCheck::fetch(&m_app->apiClient, path, &m_app->context,
                           [&](const std::optional<UpdateInfo> &info) {
                               got = info;
                               done = true;
                           });
        QTRY_VERIFY(done);
        QVERIFY(got);
        QCOMPARE(UpdateCheck::namesOtherVersion(*got, package), other);
    }
    QVERIFY(m_update->last(u"/update"_s + path).path.endsWith(u"-1.2.3.45-official-ios"_s));
}

void TstMainTabController::storeLinkOpensOnlyHttpsOrStoreScheme()
{
    MainTabController controller;
    m_app->context.wire(&controller);
    QVERIFY(controller.openStore(u"https://store.example/app/1"_s));
    QVERIFY(controller.openStore(u"itms-apps://store.example/app/1"_s));
    QTest::ignoreMessage(QtWarningMsg, "refused a store link of scheme http");
    QVERIFY(!controller.openStore(u"http://store.example/app"_s));
    QTest::ignoreMessage(QtWarningMsg, "refused a store link of scheme file");
    QVERIFY(!controller.openStore(u"file:///etc/passwd"_s));
    QCOMPARE(m_opened, (QList<QUrl>{QUrl(u"https://store.example/app/1"_s),
                                    QUrl(u"itms-apps://store.example/app/1"_s)}));
}

// A store link the phone cannot open: the error names the address (a login written into it stays out).
void TstMainTabController::storeLinkThatCannotOpenIsNamed()
{
    MainTabController controller;
    m_app->context.wire(&controller);
    m_app->launcher.setAvailableSchemes({u"https"_s});
    QTest::ignoreMessage(QtCriticalMsg, "Could not launch itms-apps://store.example/app/1");
    QVERIFY(!controller.openStore(u"itms-apps://store.example/app/1"_s));
    m_app->launcher.setOpener([](const QUrl &) { return false; });
    QTest::ignoreMessage(QtCriticalMsg, "Could not launch https://store.example/app/1?from=update");
    QVERIFY(!controller.openStore(u"https://someone:secret@store.example/app/1?from=update"_s));
}

void TstMainTabController::tabsOfLimitedUser()
{
    MainTabController controller;
    m_app->wire(controller);
    QStringList pages;
    for (const MainTab &tab : controller.allTabs())
        pages << tab.page;
    QCOMPARE(pages, (QStringList{u"StatisticsView"_s, u"RiderView"_s, u"LoaderView"_s, u"ButlerView"_s,
                                 u"VehicleView"_s}));
    QCOMPARE(controller.shownTabs(false).size(), 2);
    QCOMPARE(controller.shownTabs(false).at(1).label, u"骑手"_s);
    QCOMPARE(controller.shownTabs(true).size(), 5);
}

STATION_TEST_MAIN(TstMainTabController)
#include "tst_main_tab_controller.moc"
