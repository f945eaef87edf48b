#include "app/services/time_center_service.h"
#include "app/utils/update_check.h"
#include "app/widgets/widget_test_host.h"
#include "platform/device/shake_detector.h"
#include "platform/device/status_bar.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The app's whole page stack in a phone-sized window, against the stand-in
// server, driven by taps and keys as a user would.
class Flow
{
public:
    explicit Flow(QStringList standinArgs = {})
        : standin(standinArgs << u"--no-ticker"_s), clock(app.context)
    {
        app.context.setTimeCenterService(&clock);
        app.context.setStatusBar(&statusBar);
        shake.setUseSensor(false);
        app.context.setShakeDetector(&shake);
    }

    // Starts the stand-in and draws the stack, opened on `firstPage`.
    bool open(const QString &firstPage)
    {
        if (!standin.start()) {
            qWarning().noquote() << standin.error();
            return false;
        }
        app.env.setApiHost(standin.baseUrl());
        UpdateCheck::setServer(standin.baseUrl() + u"/update"_s);
        app.navigator.offAll(firstPage, {}, false);
        return host.load("PageStack { width: 390; height: 844 }", {390, 844});
    }

    // The top entry of the stack, once it has slid in and come to rest.
    QQuickItem *restingTop()
    {
        QQuickItem *loader = host.find(u"entry-%1"_s.arg(app.navigator.topId()));
        QQuickItem *entry = loader ? loader->parentItem()->parentItem() : nullptr;
        if (!entry || !qFuzzyIsNull(loader->mapToScene(QPointF(0, 0)).x()))
            return nullptr;
        return entry->property("rise").toReal() == 1.0 ? loader : nullptr;
    }

    // Taps the item named `name` on the top entry once that entry rests.
    bool tap(const QString &name)
    {
        QQuickItem *item = nullptr;
        const bool found = QTest::qWaitFor([&] { return (item = WidgetTestHost::findItem(restingTop(), name)); });
        if (!found || !nextFrame())
            return false;
        QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(item));
        return true;
    }

    // Waits for a frame, so that items built since the last one are laid out.
    bool nextFrame()
    {
        bool swapped = false;
        const auto connection =
            QObject::connect(&host.window(), &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
        host.window().update();
        const bool done = QTest::qWaitFor([&swapped] { return swapped; });
        QObject::disconnect(connection);
        return done;
    }

    void type(const QString &text)
    {
        for (const QChar ch : text)
            QTest::keyClick(&host.window(), ch.toLatin1());
    }

    QString textOf(const QString &name) const
    {
        const QQuickItem *item = host.find(name);
        return item ? item->property("text").toString() : QString();
    }

    // The session has ended: the login page alone, nobody stored, no live
    // socket, and not one QML warning on the way.
    bool sessionEnded()
    {
        const bool ended =
            QTest::qWaitFor([this] { return app.navigator.pages() == QStringList{u"LoginView"_s}; })
            && !app.userService->currentUser() && QTest::qWaitFor([this] { return live("live") == 0; }, 10000);
        if (!host.warnings().isEmpty())
            qWarning().noquote() << host.warnings().join(u'\n');
        return ended && host.warnings().isEmpty() && app.settle();
    }

    int live(const char *key) { return standin.get(u"/standin/live"_s)[QLatin1StringView(key)].toInt(); }

    // Signs in on the login page with the stand-in's sample code.
    bool signIn(const QString &mobile)
    {
        if (!QTest::qWaitFor([this] { return host.find(u"phoneField"_s) && host.find(u"phoneField"_s)->hasActiveFocus(); }))
            return false;
        type(mobile);
        if (!tap(u"codeButton"_s))
            return false;
        // The stand-in sent a code: the button counts down.
        if (!QTest::qWaitFor([this] { return host.find<QObject>(u"codeState"_s)->property("counting").toBool(); }))
            return false;
        host.find(u"codeField"_s)->forceActiveFocus();
        type(u"1234"_s);
        return tap(u"loginButton"_s);
    }

    // A stored station manager of shop 11 (the stand-in's sample), as the
    // splash page finds them.
    void storeManager()
    {
        UserModel user;
        user.id = 1001;
        user.token = u"standin-token-1001"_s;
        user.userType = 4;
        user.shopId = 11;
        user.shopName = u"望京站"_s;
        user.isLimited = false;
        app.userService->setCurrentUser(user);
    }

    StandinServer standin;
    TestApp app;
    TimeCenterService clock;
    StatusBar statusBar;
    ShakeDetector shake;
    WidgetTestHost host;
};

} // namespace

// A station manager's day in the whole page stack against the stand-in: every
// step by taps and keys, the live channel following along, and no QML warning.
class TstSignInFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInBrowseAndSignOut();
    void switchShopThenPickARange();
    void accountUnderReview();
    void callALoaderThenDeleteTheAccount();
    void savePhotoFromTheViewer();
    void updateOfferedOverTheShell();
};

void TstSignInFlow::signInBrowseAndSignOut()
{
    Flow flow;
    QVERIFY(flow.open(u"LoginView"_s));
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app.navigator.pages(), QStringList{u"MainTabView"_s});
    QCOMPARE(flow.app.userService->currentUser()->token, u"standin-token-1001"_s);
    QTRY_COMPARE_WITH_TIMEOUT(flow.live("live"), 1, 10000);

    // The riders' tab lists the stand-in's working riders.
    QVERIFY(flow.tap(u"tab-1"_s));
    QQuickItem *riders = flow.host.find(u"tabPage-RiderView"_s);
    QTRY_VERIFY(riders->isVisible());
    QTRY_VERIFY(WidgetTestHost::findItem(riders, u"row0"_s));
    // The resting tab lists only the two resting riders.
    const auto riderNames = [riders] {
        QStringList names;
        for (int i = 0; QQuickItem *row = WidgetTestHost::findItem(riders, u"row%1"_s.arg(i)); ++i) {
            if (row->isVisible())
                names << WidgetTestHost::findItem(row, u"riderName"_s)->property("text").toString();
        }
        names.sort();
        return names;
    };
    QTest::mouseClick(&flow.host.window(), Qt::LeftButton, {},
                      flow.host.centreOf(WidgetTestHost::findItem(riders, u"tabTitle1"_s)));
    QTRY_COMPARE(riderNames(), (QStringList{u"孙丽"_s, u"赵磊"_s}));

    // Its settings icon, then the logout with its confirmation.
    QQuickItem *settings = WidgetTestHost::findItem(riders, u"settingsIcon"_s);
    QVERIFY(settings);
    QTest::mouseClick(&flow.host.window(), Qt::LeftButton, {}, flow.host.centreOf(settings));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"SettingPageView"_s);
    QVERIFY(flow.tap(u"logoutButton"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QVERIFY(flow.sessionEnded());
}

void TstSignInFlow::switchShopThenPickARange()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    flow.storeManager();
    QVERIFY(flow.open(u"SplashViewView"_s));

    // The splash page decides after its first frame.
    QTRY_COMPARE(flow.app.navigator.pages(), QStringList{u"MainTabView"_s});
    QTRY_COMPARE(flow.textOf(u"shopTitle"_s), u"望京站"_s);
    QTRY_COMPARE_WITH_TIMEOUT(flow.live("live"), 1, 10000);

    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"SettingPageView"_s);
    QVERIFY(flow.tap(u"shopRow"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"ShopSwitchView"_s);
    QVERIFY(flow.tap(u"shopRow1"_s));
    QVERIFY(flow.tap(u"switchAction"_s));
    QTRY_COMPARE(flow.app.navigator.pages(), QStringList{u"MainTabView"_s});
    QTRY_COMPARE(flow.textOf(u"shopTitle"_s), u"酒仙桥站"_s);
    QCOMPARE(flow.app.userService->currentUser()->shopId, 12);
    // The switch reconnects the channel and the splash page then starts it
    // afresh (the reconnection may not get through before it is replaced):
    // a new session, and only one alive.
    QTRY_VERIFY_WITH_TIMEOUT(flow.live("connections") >= 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(flow.live("live"), 1, 10000);

    // The rankings page's own range: the calendar opens on the page's range
    // and its confirmation applies it.
    QVERIFY(flow.tap(u"moreLink"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"RankingDataView"_s);
    QVERIFY(flow.tap(u"period-3"_s));
    QTRY_VERIFY(flow.host.find(u"customNotice"_s)->isVisible());
    QVERIFY(flow.tap(u"rangeChip"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"DatePickerView"_s);
    QTRY_VERIFY(!flow.host.find(u"datePickerStart"_s)->property("value").toString().isEmpty());
    QVERIFY(flow.tap(u"datePickerConfirm"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"RankingDataView"_s);
    const QString today = QDate::currentDate().toString(u"MM-dd"_s);
    QCOMPARE(flow.host.find(u"rangeChip"_s)->findChild<QQuickItem *>()->property("text").toString(),
             today + u" - "_s + today);
    QVERIFY2(flow.host.warnings().isEmpty(), qPrintable(flow.host.warnings().join(u'\n')));
    flow.app.socketIoService.disconnect();
    QVERIFY(flow.app.settle());
}

void TstSignInFlow::accountUnderReview()
{
    Flow flow;
    QVERIFY(flow.open(u"LoginView"_s));
    QVERIFY(flow.signIn(u"13800000003"_s));
    // 1003: the review page, nothing stored.
    QTRY_COMPARE(flow.app.navigator.pages(), QStringList{u"InreviewPageView"_s});
    QVERIFY(!flow.app.userService->currentUser());
    QVERIFY(flow.app.toasts.contains(u"账号审核中"_s));

    // The stand-in says the review has ended: with nobody signed in, back to the login.
    QVERIFY(flow.tap(u"refreshButton"_s));
    QTRY_COMPARE(flow.app.navigator.pages(), QStringList{u"LoginView"_s});
    QCOMPARE(flow.live("connections"), 0);
    QVERIFY2(flow.host.warnings().isEmpty(), qPrintable(flow.host.warnings().join(u'\n')));
}

void TstSignInFlow::callALoaderThenDeleteTheAccount()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    flow.app.launcher.setOpener([](const QUrl &) { return true; });
    flow.app.launcher.setAvailableSchemes({u"tel"_s});
    flow.storeManager();
    QVERIFY(flow.open(u"SplashViewView"_s));
    QTRY_COMPARE(flow.app.navigator.pages(), QStringList{u"MainTabView"_s});

    // The loaders' tab: the second working loader's number is written with
    // blanks and dashes; the call is confirmed and dials only its digits.
    QVERIFY(flow.tap(u"tab-2"_s));
    QQuickItem *loaders = flow.host.find(u"tabPage-LoaderView"_s);
    QTRY_VERIFY(loaders->isVisible());
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = WidgetTestHost::findItem(loaders, u"row1"_s)));
    QCOMPARE(WidgetTestHost::findItem(row, u"loaderName"_s)->property("text").toString(), u"吴敏"_s);
    QTest::mouseClick(&flow.host.window(), Qt::LeftButton, {},
                      flow.host.centreOf(WidgetTestHost::findItem(row, u"phoneButton"_s)));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_COMPARE(flow.textOf(u"confirmDialogText"_s), u"拨打电话给吴敏"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app.launcher.launched(), QList<QUrl>{QUrl(u"tel:+8613800000202"_s)});
    QTRY_COMPARE(flow.app.navigator.topPage(), u"MainTabView"_s);

    // The statistics tab's settings icon, the deletion page and its confirmation.
    QVERIFY(flow.tap(u"tab-0"_s));
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"SettingPageView"_s);
    QVERIFY(flow.tap(u"deletionRow"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"AccountDeletionView"_s);
    QVERIFY(flow.tap(u"deleteButton"_s));
    QTRY_COMPARE(flow.app.navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QVERIFY(flow.sessionEnded());
}

void TstSignInFlow::savePhotoFromTheViewer()
{
    Flow flow;
    flow.storeManager();
    QVERIFY(flow.open(u"MainTabView"_s));
    const QString base = flow.standin.baseUrl();
    flow.app.navigator.to(u"SlidePhotoView"_s,
                          {{u"images"_s, QVariantList{base + u"/photos/1.svg"_s, base + u"/photos/2.svg"_s,
                                                     base + u"/photos/3.svg"_s}},
                           {u"index"_s, 1}});
    QVERIFY(flow.tap(u"saveButton"_s));
    // The album gets the second photo under a name of the app's own.
    const QDir album(flow.app.photoAlbum.folder());
    QTRY_COMPARE(album.entryList(QDir::Files).size(), 1);
    QVERIFY(album.entryList(QDir::Files).constFirst().startsWith(u"IMG_"_s));
    QVERIFY(flow.tap(u"closeButton"_s));
    QTRY_COMPARE(flow.app.navigator.pages(), QStringList{u"MainTabView"_s});
    QVERIFY2(flow.host.warnings().isEmpty(), qPrintable(flow.host.warnings().join(u'\n')));
}

void TstSignInFlow::updateOfferedOverTheShell()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    flow.app.launcher.setOpener([](const QUrl &) { return true; });
    flow.app.launcher.setAvailableSchemes({u"https"_s});
    // An older build than the stand-in's 1.1.0.1.
    flow.app.userService->setPackageInfo({u"com.station.master"_s, u"1.0.0"_s, u"7"_s});
    flow.storeManager();
    QVERIFY(flow.open(u"SplashViewView"_s));
    QTRY_COMPARE(flow.app.navigator.pages(), (QStringList{u"MainTabView"_s, u"UpdateDialogView"_s}));
    QTRY_COMPARE(flow.textOf(u"updateDescription"_s), u"修复已知问题，提升稳定性"_s);
    QVERIFY(flow.tap(u"updateButton"_s));
    QTRY_COMPARE(flow.app.launcher.launched(), QList<QUrl>{QUrl(u"https://apps.example.invalid/station"_s)});
    QVERIFY(flow.tap(u"updateCloseButton"_s));
    QTRY_COMPARE(flow.app.navigator.pages(), QStringList{u"MainTabView"_s});
    QVERIFY2(flow.host.warnings().isEmpty(), qPrintable(flow.host.warnings().join(u'\n')));
    flow.app.socketIoService.disconnect();
}

STATION_TEST_MAIN(TstSignInFlow)
#include "tst_sign_in_flow.moc"
