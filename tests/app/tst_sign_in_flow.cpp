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

// A station manager's day in the whole page stack against the stand-in server:
// signing in by taps and keys, the riders' tab, the settings page and the
// logout, with the live channel following along and no QML warning anywhere.
class TstSignInFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInBrowseAndSignOut();
    void switchShopThenPickARange();
};

namespace {

void typeText(QWindow &window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(&window, ch.toLatin1());
}

} // namespace

void TstSignInFlow::signInBrowseAndSignOut()
{
    StandinServer standin({u"--no-ticker"_s});
    QVERIFY2(standin.start(), qPrintable(standin.error()));
    const auto live = [&standin] { return standin.get(u"/standin/live"_s)[u"live"_s].toInt(); };

    TestApp app;
    TimeCenterService clock(app.context);
    app.context.setTimeCenterService(&clock);
    StatusBar statusBar;
    app.context.setStatusBar(&statusBar);
    ShakeDetector shake;
    shake.setUseSensor(false);
    app.context.setShakeDetector(&shake);
    app.env.setApiHost(standin.baseUrl());
    UpdateCheck::setServer(standin.baseUrl() + u"/update"_s);
    app.navigator.offAll(u"LoginView"_s, {}, false);

    WidgetTestHost host;
    QVERIFY(host.load("PageStack { width: 390; height: 844 }", {390, 844}));
    const auto tap = [&host](const QString &name) {
        QQuickItem *item = host.find(name);
        QVERIFY2(item, qPrintable(name));
        QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(item));
    };
    // A pushed page slides in from the right; taps wait until it rests.
    const auto settled = [&host, &app] {
        const QQuickItem *top = host.find(u"entry-%1"_s.arg(app.navigator.topId()));
        return top && qFuzzyIsNull(top->mapToScene(QPointF(0, 0)).x());
    };

    QTRY_VERIFY(host.find(u"phoneField"_s) && host.find(u"phoneField"_s)->hasActiveFocus());
    typeText(host.window(), u"13800000001"_s);
    tap(u"codeButton"_s);
    // The stand-in sent a code: the button counts down.
    QTRY_VERIFY(host.find<QObject>(u"codeState"_s)->property("counting").toBool());
    host.find(u"codeField"_s)->forceActiveFocus();
    typeText(host.window(), u"1234"_s);
    tap(u"loginButton"_s);

    QTRY_COMPARE(app.navigator.pages(), QStringList{u"MainTabView"_s});
    QCOMPARE(app.userService->currentUser()->token, u"standin-token-1001"_s);
    QTRY_COMPARE_WITH_TIMEOUT(live(), 1, 10000);

    // The riders' tab lists the stand-in's working riders.
    QTRY_VERIFY(host.find(u"tab-1"_s));
    tap(u"tab-1"_s);
    QTRY_VERIFY(host.find(u"tabPage-RiderView"_s)->isVisible());
    QTRY_VERIFY(host.find(u"row0"_s));

    // Its settings icon, then the logout with its confirmation.
    QQuickItem *riders = host.find(u"tabPage-RiderView"_s);
    QQuickItem *settings = WidgetTestHost::findItem(riders, u"settingsIcon"_s);
    QVERIFY(settings);
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(settings));
    QTRY_COMPARE(app.navigator.topPage(), u"SettingPageView"_s);
    QTRY_VERIFY(settled());
    QTRY_VERIFY(host.find(u"logoutButton"_s) && host.find(u"logoutButton"_s)->isVisible());
    tap(u"logoutButton"_s);
    QTRY_COMPARE(app.navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_VERIFY(host.find(u"confirmDialogConfirm"_s));
    tap(u"confirmDialogConfirm"_s);

    QTRY_COMPARE(app.navigator.pages(), QStringList{u"LoginView"_s});
    QVERIFY(!app.userService->currentUser());
    QTRY_COMPARE_WITH_TIMEOUT(live(), 0, 10000);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    QVERIFY(app.settle());
}

void TstSignInFlow::switchShopThenPickARange()
{
    StandinServer standin({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s, u"--no-ticker"_s});
    QVERIFY2(standin.start(), qPrintable(standin.error()));
    const auto live = [&standin](const char *key) { return standin.get(u"/standin/live"_s)[QLatin1StringView(key)].toInt(); };

    TestApp app;
    TimeCenterService clock(app.context);
    app.context.setTimeCenterService(&clock);
    app.env.setApiHost(standin.baseUrl());
    UpdateCheck::setServer(standin.baseUrl() + u"/update"_s);
    UserModel user;
    user.id = 1001;
    user.token = u"standin-token-1001"_s;
    user.userType = 4;
    user.shopId = 11;
    user.shopName = u"望京站"_s;
    app.userService->setCurrentUser(user);
    app.navigator.offAll(u"SplashViewView"_s, {}, false);

    WidgetTestHost host;
    QVERIFY(host.load("PageStack { width: 390; height: 844 }", {390, 844}));
    const auto settled = [&host, &app] {
        const QQuickItem *top = host.find(u"entry-%1"_s.arg(app.navigator.topId()));
        return top && qFuzzyIsNull(top->mapToScene(QPointF(0, 0)).x());
    };
    // Taps an item of the top entry once that entry rests.
    const auto tap = [&](const QString &name) {
        QTRY_VERIFY(settled());
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = WidgetTestHost::findItem(host.find(u"entry-%1"_s.arg(app.navigator.topId())), name)));
        QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(item));
    };
    const auto textOf = [&host](const QString &name) {
        const QQuickItem *item = host.find(name);
        return item ? item->property("text").toString() : QString();
    };

    // The splash page decides after its first frame.
    QTRY_COMPARE(app.navigator.pages(), QStringList{u"MainTabView"_s});
    QTRY_COMPARE(textOf(u"shopTitle"_s), u"望京站"_s);
    QTRY_COMPARE_WITH_TIMEOUT(live("live"), 1, 10000);

    tap(u"settingsIcon"_s);
    QTRY_COMPARE(app.navigator.topPage(), u"SettingPageView"_s);
    tap(u"shopRow"_s);
    QTRY_COMPARE(app.navigator.topPage(), u"ShopSwitchView"_s);
    tap(u"shopRow1"_s);
    tap(u"switchAction"_s);
    QTRY_COMPARE(app.navigator.pages(), QStringList{u"MainTabView"_s});
    QTRY_COMPARE(textOf(u"shopTitle"_s), u"酒仙桥站"_s);
    QCOMPARE(app.userService->currentUser()->shopId, 12);
    QTRY_VERIFY_WITH_TIMEOUT(live("connections") >= 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(live("live"), 1, 10000);

    // The rankings page's own range: the calendar opens on today and its
    // confirmation applies the range.
    tap(u"moreLink"_s);
    QTRY_COMPARE(app.navigator.topPage(), u"RankingDataView"_s);
    tap(u"period-3"_s);
    QTRY_VERIFY(host.find(u"rangeChip"_s) && host.find(u"rangeChip"_s)->isVisible());
    QTRY_VERIFY(host.find(u"customNotice"_s)->isVisible());
    QQuickItem *chip = host.find(u"rangeChip"_s);
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(chip));
    QTRY_COMPARE(app.navigator.topPage(), u"DatePickerView"_s);
    QTRY_VERIFY(host.find(u"datePickerConfirm"_s));
    // It opens on the page's current range.
    QTRY_VERIFY(!host.find(u"datePickerStart"_s)->property("value").toString().isEmpty());
    // The sheet rises from the bottom; its button is tapped once it rests.
    const auto sheetRests = [&host, &app] {
        const QQuickItem *loader = host.find(u"entry-%1"_s.arg(app.navigator.topId()));
        const QQuickItem *entry = loader ? loader->parentItem()->parentItem() : nullptr;
        return entry && entry->property("rise").toReal() == 1.0;
    };
    QTRY_VERIFY(sheetRests());
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(host.find(u"datePickerConfirm"_s)));
    QTRY_COMPARE(app.navigator.topPage(), u"RankingDataView"_s);
    const QString today = QDate::currentDate().toString(u"MM-dd"_s);
    QCOMPARE(host.find(u"rangeChip"_s)->findChild<QQuickItem *>()->property("text").toString(),
             today + u" - "_s + today);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    app.socketIoService.disconnect();
    QVERIFY(app.settle());
}

STATION_TEST_MAIN(TstSignInFlow)
#include "tst_sign_in_flow.moc"
