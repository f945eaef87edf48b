#include "app/modules/account_deletion/controllers/account_deletion_controller.h"
#include "app/modules/setting_page/controllers/setting_page_controller.h"
#include "app/modules/shop_switch/controllers/shop_switch_controller.h"
#include "app/modules/slide_photo/controllers/slide_photo_controller.h"
#include "app/modules/splash_view/controllers/splash_view_controller.h"
#include "app/modules/statistics/controllers/statistics_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "support/files_under.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QDir>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The one request the settings page's update check makes. It carries the app's version and build,
// which `updateMark` expects the page to show as "1.2.3" and "45".
const QString updatePath = u"/update/v/com.station.master-1.2.3.45-official-ios"_s;

// The settings page over the main tab. As it shows it asks the update server, which the fixture
// plays, for the newest version: `update` is the answer (by default none worth showing).
OpenedPage<SettingPageController> openSettings(TestApp &app, const ApiAnswer &update = ApiAnswer::ok())
{
    // Points the update check at the fixture, so the page's request arrives at `updatePath`.
    UpdateCheck::setServer(app.api.url(u"/update"_s));
    app.api.on(updatePath, update);
    return {app, Page::SettingPage};
}

// Signs in user 7 with token "tok-7" in shop 11. Passing `std::nullopt` as the shop name makes the
// settings page show its no-shop text. The shop switch tests check that the token survives a
// switch.
void signInAs(TestApp &app, qint64 userType, std::optional<QString> shopName = u"望京站"_s)
{
    UserModel user;
    user.id = 7;
    user.token = u"tok-7"_s;
    user.userType = userType;
    user.shopId = 11;
    user.shopName = shopName;
    app.userService.setCurrentUser(user);
}

// A photo the signed-in user's pages fetched.
void keepAPhoto(TestApp &app)
{
    app.imageCache.insert(QUrl(u"https://img.example/receipt.png"_s), QByteArray("\x89PNG picture"),
                          "image/png");
}

// A tile the signed-in user's maps showed.
void keepATile(TestApp &app)
{
    app.mapTiles.diskCache().store(QUrl(u"https://tiles.example/16/53957/24832.png"_s),
                                   QByteArray("\x89PNG tile"), {{"Cache-Control", "max-age=3600"}},
                                   QDateTime::currentDateTimeUtc());
}

} // namespace

// Each slot builds its own `TestApp`, so no state passes from one slot to the next.
class TstSettingsPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsFollowTheUser_data();
    void rowsFollowTheUser();
    void updateMark_data();
    void updateMark();
    void storeLinkOnlyHttps();
    void endsTheSession_data();
    void endsTheSession();
    void shopSwitch();
    void shopSwitchNeedsAChoice();
    void shopSwitchKeepsOneLiveSocket();
    void photoIndex_data();
    void photoIndex();
    void photoSave();
};

void TstSettingsPages::rowsFollowTheUser_data()
{
    QTest::addColumn<qint64>("userType");
    QTest::addColumn<bool>("vehicles");
    QTest::addColumn<bool>("community");
    QTest::addColumn<bool>("arrangement");
    QTest::addColumn<int>("review"); // 0 passed, 1 under review, 2 nobody signed in (a 1003)
    QTest::newRow("vehicle manager") << qint64(7) << true << false << false << 0;
    QTest::newRow("limited rider") << qint64(1) << false << false << true << 0;
    QTest::newRow("rider with vehicles") << qint64(1) << true << true << true << 0;
    QTest::newRow("under review") << qint64(4) << true << false << false << 1;
    QTest::newRow("refused for review") << qint64(4) << true << false << false << 2;
}

void TstSettingsPages::rowsFollowTheUser()
{
    QFETCH(qint64, userType);
    QFETCH(bool, vehicles);
    QFETCH(bool, community);
    QFETCH(bool, arrangement);
    QFETCH(int, review);
    TestApp app;
    // Row 2 never signs in, so the page sees nobody.
    if (review != 2)
        signInAs(app, userType);
    app.userService.setInReview(review == 1);
    app.env.setVehicleEnabled(vehicles);
    auto opened = openSettings(app);
    SettingPageController *settings = &opened.controller;
    QCOMPARE(settings->showsCommunityManage(), community);
    QCOMPARE(settings->showsArrangement(), arrangement);
    QCOMPARE(settings->awaitsReview(), review != 0);
    // The shop row shows only once review has passed: it is hidden both while under review and
    // with nobody signed in.
    QCOMPARE(settings->showsShop(), review == 0);
    if (review != 0) {
        // Nor does the station's page open by another way.
        settings->goSwitchShop();
        settings->goCommunityManage();
        settings->goArrangement();
        // Each of the three `go…` calls left the stack as main tab plus settings. The hidden rows
        // cannot be reached by calling them directly.
        QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::SettingPage}));
        return;
    }
    QCOMPARE(settings->shopText(), u"当前门店  望京站"_s);

    // Signs in again without a shop and opens a second settings page, which shows the no-shop
    // text.
    signInAs(app, userType, std::nullopt);
    QCOMPARE(openSettings(app).controller.shopText(), u"当前门店  暂无门店"_s);
}

void TstSettingsPages::updateMark_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<bool>("kept");
    QTest::newRow("newer") << QVariant(QVariantMap{{u"version"_s, u"1.2.4.1"_s}}) << true << true;
    QTest::newRow("same") << QVariant(QVariantMap{{u"version"_s, u"1.2.3.45"_s}}) << false << true;
    QTest::newRow("older") << QVariant(QVariantMap{{u"version"_s, u"1.2.3.9"_s}}) << true << true;
    // An answer without a version is kept but sets no mark.
    QTest::newRow("no version") << QVariant(QVariantMap{}) << false << true;
    QTest::newRow("status 0 is not the update server's success") << QVariant() << false << false;
}

void TstSettingsPages::updateMark()
{
    QFETCH(QVariant, answer);
    QFETCH(bool, mark);
    QFETCH(bool, kept);
    TestApp app;
    signInAs(app, 1);
    // Rows with data get a status-200 answer. The last row gets the fixture's plain `ok` answer
    // instead, even with 9.9.9, and expects nothing kept and no mark.
    auto opened = openSettings(app, answer.isValid() ? ApiAnswer::code(200, u"ok"_s, answer.toMap())
                                                     : ApiAnswer::ok({{u"version"_s, u"9.9.9"_s}}));
    SettingPageController *settings = &opened.controller;
    QCOMPARE(settings->version(), u"1.2.3"_s);
    QCOMPARE(settings->buildNumber(), u"45"_s);
    // The check is asynchronous: first wait for the request to go out, then for its answer, before
    // reading the result.
    QVERIFY(app.api.waitFor(updatePath));
    QVERIFY(app.waitAnswered(updatePath));
    QCOMPARE(settings->updateInfo().has_value(), kept);
    QCOMPARE(settings->newVersion(), mark);
}

void TstSettingsPages::storeLinkOnlyHttps()
{
    TestApp app;
    signInAs(app, 1);
    // The opener always succeeds, so every URL the page hands over ends up in `launched()`.
    app.launcher.setOpener([](const QUrl &) { return true; });
    // All three schemes count as openable, so any link that stays closed was refused by the page
    // itself.
    app.launcher.setAvailableSchemes({u"https"_s, u"http"_s, u"javascript"_s});
    auto opened = openSettings(app);
    SettingPageController *settings = &opened.controller;
    QVERIFY(app.waitAnswered(updatePath));
    for (const QString &link :
         {u"javascript:alert(1)"_s, u"http://store.example/app"_s, u"https://store.example/app"_s}) {
        app.api.on(updatePath,
                   ApiAnswer::code(200, {}, {{u"version"_s, u"1.2.3.45"_s}, {u"appStoreUrl"_s, link}}));
        // Clearing old requests makes `waitFor` see this round's check, not an earlier one.
        app.api.clearRequests();
        settings->checkUpdate();
        QVERIFY(app.api.waitFor(updatePath));
        // Waits until the page holds this round's store link before opening it, so `openStore`
        // acts on the right link.
        QTRY_COMPARE(settings->updateInfo() ? settings->updateInfo()->appStoreUrl.value_or(QString())
                                            : QString(),
                     link);
        settings->openStore();
    }
    // Of the three links, only the https one was launched.
    QCOMPARE(app.launcher.launched(), QList<QUrl>{QUrl(u"https://store.example/app"_s)});
}

void TstSettingsPages::endsTheSession_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("done");
    QTest::newRow("logout") << Page::SettingPage << QString::fromLatin1(SettingPageController::logoutPath)
                            << 500 << u"稍后再试"_s << u"退出登录"_s;
    QTest::newRow("account deletion")
        << Page::AccountDeletion << QString::fromLatin1(AccountDeletionController::deletePath) << 4001
        << u"存在待处理订单"_s << u"操作成功"_s;
}

// The settings page's logout and the deletion page's deletion: confirmed, sent once, and only a
// success ends the session.
void TstSettingsPages::endsTheSession()
{
    QFETCH(Page, page);
    QFETCH(QString, path);
    QFETCH(int, refusal);
    QFETCH(QString, refused);
    QFETCH(QString, done);
    TestApp app;
    signInAs(app, 1);
    // Only one of the two pages is built, depending on the row. The other stays empty and its
    // pointer stays null.
    std::optional<OpenedPage<SettingPageController>> settingsPage;
    std::optional<OpenedPage<AccountDeletionController>> deletionPage;
    if (page == Page::SettingPage) {
        // Same setup as `openSettings`: the settings page checks for updates when it shows.
        UpdateCheck::setServer(app.api.url(u"/update"_s));
        app.api.ok(updatePath);
        settingsPage.emplace(app, Page::SettingPage);
    } else {
        deletionPage.emplace(app, Page::AccountDeletion);
    }
    SettingPageController *settings = settingsPage ? &settingsPage->controller : nullptr;
    AccountDeletionController *deletion = deletionPage ? &deletionPage->controller : nullptr;
    // Taps the session-ending action on whichever page this row opened.
    const auto tap = [&] { settings ? settings->logout() : deletion->deleteAccount(); };

    // Cancelled: nothing is sent.
    tap();
    // Declining the confirm dialog sends nothing.
    QVERIFY(app.startsNoRequest([&] { answerTopDialog(app.navigator, false); }));

    // Refused: the page stays, signed in, with the server's message.
    app.api.fail(path, refusal, refused);
    tap();
    answerTopDialog(app.navigator, true);
    // The server's refusal message is the first toast.
    QTRY_COMPARE(app.toasts.value(0), refused);
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, page}));
    QVERIFY(app.userService.isSignedIn());
    QVERIFY(!app.toasts.contains(done));
    // The deletion page must leave its busy state after a refusal, or the next try could not
    // start.
    if (deletion)
        QTRY_VERIFY(!deletion->isBusy());

    // The refusal did not leave the page stuck: the next try goes out, and a second tap while it
    // runs is ignored.
    app.api.ok(path);
    // A photo and a tile are stored only now, so that only the successful end can be the one that
    // clears them.
    keepAPhoto(app);
    QVERIFY(app.imageCache.totalBytes() > 0);
    keepATile(app);
    // A precondition: exactly one tile is on disk before the session ends.
    QCOMPARE(filesUnder(app.mapTiles.diskCache().directory()).size(), 1);
    tap();
    answerTopDialog(app.navigator, true);
    // This second tap lands while the request runs and must send nothing.
    tap();
    // The page stays on top after confirming; it leaves only once the answer arrives.
    QCOMPARE(app.navigator.topPage(), viewOf(page));
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::Login}));
    // Two requests in all: the refused one and the successful one. The cancelled tap and the tap
    // during the request sent none.
    QCOMPARE(app.api.count(path), 2);
    // The login page replaces the stack without animation.
    QVERIFY(!app.navigator.top()->animated);
    QVERIFY(!app.userService.isSignedIn());
    QCOMPARE(app.toasts.last(), done);
    // The signed-in user's photos leave with the session.
    QCOMPARE(app.imageCache.totalBytes(), 0);
    QCOMPARE(QDir(app.imageCache.directory() + u"/files"_s).entryList(QDir::Files).size(), 0);
    // And the streets their maps showed.
    QCOMPARE(filesUnder(app.mapTiles.diskCache().directory()), QStringList());
    QVERIFY(app.settle());
}

void TstSettingsPages::shopSwitch()
{
    TestApp app;
    signInAs(app, 1);
    app.api.ok(ShopSwitchController::shopsPath,
               {{u"innerShops"_s, QVariantList{QVariantMap{{u"id"_s, 11}, {u"name"_s, u"望京站"_s}},
                                               QVariantMap{{u"id"_s, 12}, {u"name"_s, u"酒仙桥站"_s}},
                                               QVariantMap{{u"id"_s, 13}, {u"name"_s, u"望京站"_s}},
                                               QVariantMap{{u"name"_s, u"无编号"_s}}}}});
    app.api.ok(ShopSwitchController::switchPath);
    OpenedPage<ShopSwitchController> opened(app, Page::ShopSwitch);
    ShopSwitchController *shops = &opened.controller;
    // Three shops: the entry without an id is dropped, while the duplicate name is kept.
    QTRY_COMPARE(shops->innerShops().size(), 3);
    QCOMPARE(shops->selectedShopId(), 13); // the last shop of the user's name

    // Chooses shop 12, overriding the default of 13.
    shops->selectedShop(12);
    shops->switchShops(shops->selectedShopId());
    shops->switchShops(shops->selectedShopId()); // ignored while the first runs
    QTRY_VERIFY(app.navigator.topPage() != viewOf(Page::ShopSwitch));
    QCOMPARE(app.api.count(ShopSwitchController::switchPath), 1);
    // Exactly one switch was sent, and its shopId parameter is "12", the chosen shop.
    QCOMPARE(app.api.last(ShopSwitchController::switchPath).param(u"shopId"_s), u"12"_s);
    // The switch clears the stack down to the splash page alone.
    QCOMPARE(app.navigator.depth(), 1);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::SplashView));
    const auto user = app.userService.currentUser();
    QVERIFY(user);
    QCOMPARE(user->shopId, 12);
    QCOMPARE(user->shopName, u"酒仙桥站"_s);
    // The switch changes the shop but keeps the session's token.
    QCOMPARE(user->token, u"tok-7"_s);
    QVERIFY(app.settle());
}

void TstSettingsPages::shopSwitchNeedsAChoice()
{
    TestApp app;
    // The user's shop name matches no listed shop, so nothing is preselected.
    signInAs(app, 1, u"别处"_s);
    app.api.ok(ShopSwitchController::shopsPath,
               {{u"innerShops"_s, QVariantList{QVariantMap{{u"id"_s, 11}, {u"name"_s, u"望京站"_s}}}}});
    OpenedPage<ShopSwitchController> opened(app, Page::ShopSwitch);
    ShopSwitchController *shops = &opened.controller;
    QTRY_COMPARE(shops->innerShops().size(), 1);
    QCOMPARE(shops->selectedShopId(), 0);
    // With no selection, id 0, switching sends no request.
    QVERIFY(app.startsNoRequest([&] { shops->switchShops(shops->selectedShopId()); }));

    app.api.fail(ShopSwitchController::switchPath, 500, u"失败"_s);
    // An explicit id does send a request, which the server refuses with 500.
    shops->switchShops(11);
    QTRY_VERIFY(!shops->isSwitching());
    // The failed switch leaves the user's shop at 11, as `signInAs` set it.
    QCOMPARE(app.userService.currentUser()->shopId, 11);
}

void TstSettingsPages::shopSwitchKeepsOneLiveSocket()
{
    StandinServer standin({u"--uid"_s, u"7"_s, u"--token"_s, u"tok-7"_s});
    QVERIFY2(standin.start(), qPrintable(standin.error()));
    const auto live = [&standin](const char *key) {
        return standin.get(u"/standin/live"_s)[QLatin1StringView(key)].toInt();
    };
    TestApp app;
    app.env.setApiHost(standin.baseUrl());
    signInAs(app, 1);

    // What the splash page does each time it is built.
    const auto splash = [&app] {
        // A fresh controller on each call, as when the splash page is built anew.
        SplashViewController controller;
        app.context.wire(&controller);
        controller.decide();
    };
    splash();
    // Ten seconds for the first socket session to come alive.
    QTRY_COMPARE_WITH_TIMEOUT(live("live"), 1, 10000);

    OpenedPage<ShopSwitchController> opened(app, Page::ShopSwitch);
    ShopSwitchController *shops = &opened.controller;
    QTRY_COMPARE(shops->innerShops().size(), 3);
    shops->switchShops(13);
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::SplashView}));
    splash();
    // On this second visit the splash page sends a signed-in user straight to the main tab.
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    // The switch reconnects the channel and the splash page then starts it
    // afresh (the reconnection may not get through before it is replaced):
    // a new session, and only one alive.
    QTRY_VERIFY_WITH_TIMEOUT(live("connections") >= 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(live("live"), 1, 10000);
    QCOMPARE(app.userService.currentUser()->token, u"tok-7"_s);
    QCOMPARE(OpenedPage<StatisticsController>::mainTabPage(app).controller.shopName(), u"三元桥站"_s);
    // Closes the socket so the app can settle.
    app.socketIoService.disconnect();
    QVERIFY(app.settle());
}

void TstSettingsPages::photoIndex_data()
{
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<int>("index");
    const QVariantList three{u"https://a/1.jpg"_s, u"https://a/2.jpg"_s, u"https://a/3.jpg"_s};
    QTest::newRow("index absent") << QVariantMap{{u"images"_s, three}} << 0;
    QTest::newRow("third") << QVariantMap{{u"images"_s, three}, {u"index"_s, 2}} << 2;
    // Index 9 is past the three images and is clamped to the last, 2.
    QTest::newRow("past the end") << QVariantMap{{u"images"_s, three}, {u"index"_s, 9}} << 2;
    // A negative index is clamped to 0.
    QTest::newRow("negative") << QVariantMap{{u"images"_s, three}, {u"index"_s, -1}} << 0;
    // With no images, the index is 0 and nothing can be saved.
    QTest::newRow("no images") << QVariantMap{{u"index"_s, 3}} << 0;
}

void TstSettingsPages::photoIndex()
{
    QFETCH(QVariantMap, arguments);
    QFETCH(int, index);
    TestApp app;
    OpenedPage<SlidePhotoController> opened(app, Page::SlidePhoto, arguments);
    SlidePhotoController *photos = &opened.controller;
    QCOMPARE(photos->initialIndex(), index);
    QCOMPARE(photos->canSave(), !photos->images().isEmpty());
    if (photos->images().isEmpty())
        QVERIFY(!photos->save());
}

void TstSettingsPages::photoSave()
{
    TestApp app;
    // The fixture serves the photo's bytes as raw PNG.
    app.api.on(u"/photos/2.png"_s,
               ApiAnswer::raw(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR"
                                                     "42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII="),
                              "image/png"));
    OpenedPage<SlidePhotoController> opened(
        app, Page::SlidePhoto,
        {{u"images"_s, QVariantList{u"file:///etc/passwd"_s, app.api.url(u"/photos/2.png"_s)}}});
    SlidePhotoController *photos = &opened.controller;
    // At index 0, the file URL cannot be saved.
    QVERIFY(!photos->canSave());
    QVERIFY(!photos->save());
    photos->setIndex(1); // swiped to the second photo
    QVERIFY(photos->save());
    QTRY_COMPARE(app.toasts.value(0), u"保存成功"_s);
    // Saved photos land in the album folder under the test app's directory.
    const QStringList saved = QDir(app.dir.filePath(u"album"_s)).entryList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    QVERIFY(saved.first().startsWith(u"IMG_"_s)); // the app names the file, not the URL
}

STATION_TEST_MAIN(TstSettingsPages)
#include "tst_settings_pages.moc"
