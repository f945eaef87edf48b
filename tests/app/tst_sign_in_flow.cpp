#include "app/modules/login/controllers/login_controller.h"
#include "app/modules/shared/page_controller.h"
#include "app/widgets/count_down_widget.h"
#include "app/widgets/widget_test_host.h"
#include "platform/device/safe_area.h"
#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// A station manager's day in the whole page stack against the stand-in: every
// step by taps and keys, the live channel following along, and no QML warning.
class TstSignInFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInBrowseAndSignOut();
    void switchShopThenPickARange();
    void accountUnderReview();
    void codeCountdownWhateverIsTyped();
    void serverMessageToastTakesNoTap();
    void shakeKeyOpensTheEnvironmentPage();
    void productionBuildHasNoShakeKey();
    void callALoaderThenDeleteTheAccount();
    void savePhotoFromTheViewer();
    void updateOfferedOverTheShell();
    void updateDialogKeys_data();
    void updateDialogKeys();
    void textSizeSettingReachesEveryText();
};

void TstSignInFlow::signInBrowseAndSignOut()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    // The session's own token, new at each sign-in.
    QVERIFY(
        flow.app->userService.currentUser()->token.value_or(QString()).startsWith(u"standin-token-1001-"_s));
    QTRY_COMPARE_WITH_TIMEOUT(flow.live("live"), 1, 10000);

    // Every list tab's top bar names the signed-in user's shop.
    int listTabs = 0;
    for (const QString &view : {u"RiderView"_s, u"LoaderView"_s, u"ButlerView"_s, u"VehicleView"_s}) {
        if (QQuickItem *page = flow.find(u"tabPage-"_s + view)) {
            ++listTabs;
            QTRY_VERIFY(Find::item(page, u"shopName"_s));
            QTRY_COMPARE(Find::item(page, u"shopName"_s)->property("text").toString(), u"望京站"_s);
        }
    }
    QVERIFY(listTabs >= 2);

    // The riders' tab lists the stand-in's working riders.
    QVERIFY(flow.tap(u"tab-1"_s));
    QQuickItem *riders = flow.find(u"tabPage-RiderView"_s);
    QTRY_VERIFY(riders->isVisible());
    QTRY_VERIFY(Find::item(riders, u"row0"_s));
    // The resting tab lists only the two resting riders.
    const auto riderNames = [riders] {
        QStringList names;
        for (int i = 0; QQuickItem *row = Find::item(riders, u"row%1"_s.arg(i)); ++i) {
            if (row->isVisible())
                names << Find::item(row, u"riderName"_s)->property("text").toString();
        }
        names.sort();
        return names;
    };
    flow.tapItem(Find::item(riders, u"tabTitle1"_s));
    QTRY_COMPARE(riderNames(), (QStringList{u"孙丽"_s, u"赵磊"_s}));

    // Its settings icon, then the logout with its confirmation.
    QQuickItem *settings = Find::item(riders, u"settingsIcon"_s);
    QVERIFY(settings);
    flow.tapItem(settings);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SettingPage));
    QVERIFY(flow.tap(u"logoutButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QVERIFY(flow.sessionEnded());
}

namespace {
int pixelSizeOf(const QQuickItem *text)
{
    return text->property("font").value<QFont>().pixelSize();
}
} // namespace

void TstSignInFlow::textSizeSettingReachesEveryText()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QTRY_COMPARE(flow.textOf(u"shopTitle"_s), u"望京站"_s);
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SettingPage));
    QVERIFY(flow.tap(u"logoutButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);

    // Every text item in the window, pages beneath and dialogs above alike.
    const QList<QQuickItem *> texts = Find::items(flow.window()->contentItem(), [](QQuickItem *item) {
        return item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
               item->inherits("QQuickTextEdit");
    });
    QVERIFY(texts.size() > 50);
    QList<int> design;
    for (const QQuickItem *text : std::as_const(texts))
        design.append(pixelSizeOf(text));

    // A larger phone setting leaves every text at its design size ...
    flow.app->textSettings.setScaleFactor(1.3);
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(pixelSizeOf(texts.at(i)), design.at(i));
    // ... and a smaller one shrinks every one of them (to the pixel: the
    // design sizes are whole pixels already rounded).
    flow.app->textSettings.setScaleFactor(0.85);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const qreal expected = design.at(i) * 0.85;
        QVERIFY2(qAbs(pixelSizeOf(texts.at(i)) - expected) < 1.0,
                 qPrintable(u"%1 \"%2\": %3, not about %4"_s
                                .arg(texts.at(i)->objectName(), texts.at(i)->property("text").toString())
                                .arg(pixelSizeOf(texts.at(i)))
                                .arg(expected)));
    }
    flow.app->textSettings.setScaleFactor(1.0);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    flow.app->socketIoService.disconnect();
    QVERIFY(flow.settle());
}

void TstSignInFlow::switchShopThenPickARange()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());

    // The splash page decides after its first frame.
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QTRY_COMPARE(flow.textOf(u"shopTitle"_s), u"望京站"_s);
    QTRY_COMPARE_WITH_TIMEOUT(flow.live("live"), 1, 10000);

    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SettingPage));
    QVERIFY(flow.tap(u"shopRow"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ShopSwitch));
    QVERIFY(flow.tap(u"shopRow1"_s));
    QVERIFY(flow.tap(u"switchAction"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QTRY_COMPARE(flow.textOf(u"shopTitle"_s), u"酒仙桥站"_s);
    QCOMPARE(flow.app->userService.currentUser()->shopId, 12);
    // The switch reconnects the channel and the splash page then starts it
    // afresh (the reconnection may not get through before it is replaced):
    // a new session, and only one alive.
    QTRY_VERIFY_WITH_TIMEOUT(flow.live("connections") >= 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(flow.live("live"), 1, 10000);

    // The rankings page's own range: the calendar opens on the page's range
    // and its confirmation applies it.
    QVERIFY(flow.tap(u"moreLink"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RankingData));
    QVERIFY(flow.tap(u"period-3"_s));
    QTRY_VERIFY(flow.find(u"customNotice"_s)->isVisible());
    QVERIFY(flow.tap(u"rangeChip"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"DatePickerView"_s);
    QTRY_VERIFY(!flow.find(u"datePickerStart"_s)->property("value").toString().isEmpty());
    QVERIFY(flow.tap(u"datePickerConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RankingData));
    const QString today = QDate::currentDate().toString(u"MM-dd"_s);
    QCOMPARE(flow.find(u"rangeChip"_s)->findChild<QQuickItem *>()->property("text").toString(),
             today + u" - "_s + today);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    flow.app->socketIoService.disconnect();
    QVERIFY(flow.settle());
}

void TstSignInFlow::accountUnderReview()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000003"_s));
    // 1003: the review page, nothing stored.
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::InreviewPage}));
    QVERIFY(!flow.app->userService.currentUser());
    QVERIFY(flow.toasts.contains(u"账号审核中"_s));

    // The stand-in says the review has ended: with nobody signed in, back to the login.
    QVERIFY(flow.tap(u"refreshButton"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::Login}));
    QCOMPARE(flow.live("connections"), 0);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

// A number changed while the code button counts down for the one before gets
// a button of its own at once, and signs in with its own code.
// Once a code went out, the button counts its 60 seconds and the one of "重新发送" and refuses
// every tap meanwhile, whatever is typed in the number field; another number signs in with a code
// of its own once the count is over.
void TstSignInFlow::codeCountdownWhateverIsTyped()
{
    Flow flow;
    QVERIFY(flow.start());
    QTRY_VERIFY(flow.find(u"phoneField"_s) && flow.find(u"phoneField"_s)->hasActiveFocus());
    auto *button = flow.findObject<LoginFormCodeState>(u"codeState"_s);
    QVERIFY(button);
    // The test gives the seconds.
    button->setManualTicks(true);
    const auto codesAsked = [&flow] {
        return flow.network.startedPaths().count(QString::fromLatin1(LoginController::verifyCodePath));
    };
    const auto refused = [&flow] {
        return flow.network.startsNoRequest([&] { return flow.tap(u"codeButton"_s); });
    };

    flow.type(u"13800000001"_s);
    QVERIFY(flow.tap(u"codeButton"_s));
    QTRY_VERIFY(button->counting());
    QCOMPARE(codesAsked(), 1);

    // The last digit deleted and typed again, and then another number: one countdown goes on.
    QTest::keyClick(flow.window(), Qt::Key_Backspace);
    QVERIFY(button->counting());
    QCOMPARE(flow.textOf(u"codeButtonText"_s), u"  已发送60s  "_s);
    QVERIFY(refused());
    flow.type(u"1"_s);
    QVERIFY(refused());
    QTest::keyClick(flow.window(), Qt::Key_Backspace);
    flow.type(u"7"_s);
    QCOMPARE(flow.textOf(u"phoneField"_s), u"138 0000 0007"_s);
    for (int second = 1; second <= 59; ++second)
        button->tick();
    QCOMPARE(flow.textOf(u"codeButtonText"_s), u"  已发送1s  "_s);
    QVERIFY(refused());
    button->tick();
    QCOMPARE(flow.textOf(u"codeButtonText"_s), u"  重新发送  "_s);
    QVERIFY(refused());

    // The code went to the first number: signing in as the other fails.
    flow.find(u"codeField"_s)->forceActiveFocus();
    flow.type(u"1234"_s);
    QVERIFY(flow.tap(u"loginButton"_s));
    QTRY_VERIFY(flow.toasts.contains(u"验证码错误"_s));
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::Login}));

    // 61 seconds after the code went out the button takes a tap: the vehicle manager's own code.
    button->tick();
    QVERIFY(!button->counting());
    QVERIFY(flow.tap(u"codeButton"_s));
    QTRY_VERIFY(button->counting());
    QCOMPARE(codesAsked(), 2);
    // A tap of its own, not the second of a double tap on "登录".
    QTest::qWait(BusyGuard::doubleTapMs());
    QVERIFY(flow.tap(u"loginButton"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList}));
    QVERIFY(flow.finish());
}

// A server's message shows in the middle of what the safe area leaves, and takes no tap: the
// code field beneath it takes the focus while it shows.
void TstSignInFlow::serverMessageToastTakesNoTap()
{
    SafeArea::instance()->setInsets(QMarginsF(0, 47, 0, 34));
    const auto noInsets = qScopeGuard([] { SafeArea::instance()->setInsets({}); });
    Flow flow;
    QVERIFY(flow.start());
    // The stand-in's disabled account.
    QVERIFY(flow.signIn(u"13800000004"_s));
    QQuickItem *phone = flow.find(u"phoneField"_s);
    QQuickItem *code = flow.find(u"codeField"_s);
    phone->forceActiveFocus();
    QTRY_VERIFY(flow.toasts.contains(u"账号已停用"_s));
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::Login}));
    QQuickItem *toast = flow.find(u"toast"_s);
    QVERIFY(toast && toast->isVisible());
    const QRectF shown = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
    const qreal height = flow.window()->height();
    QVERIFY(qAbs(shown.center().y() - (47 + (height - 47 - 34) / 2)) < 0.01);
    QVERIFY(qAbs(shown.center().x() - flow.window()->width() / 2.0) <= 0.5); // on a whole pixel
    const QRectF beneath =
        code->mapRectToScene(QRectF(0, 0, code->width(), code->height())).intersected(shown);
    QVERIFY2(!beneath.isEmpty(), "the toast lies over the code field");
    QVERIFY(phone->hasActiveFocus());
    flow.tapAt(beneath.center().toPoint());
    QVERIFY(toast->isVisible());
    QTRY_VERIFY(code->hasActiveFocus());
    QVERIFY(flow.finish());
}

namespace {
void pressShakeKey(Flow &flow)
{
    QTest::keyClick(flow.window(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
}

// The axis the top page slides along as the stack draws it: "x" from the right, "y" from the bottom.
QString slideOfTop(Flow &flow)
{
    QQuickItem *loader = flow.find(u"entry-%1"_s.arg(flow.app->navigator.topId()));
    QQuickItem *entry = loader && loader->parentItem() ? loader->parentItem()->parentItem() : nullptr;
    return entry ? entry->property("slideAxis").toString() : QString();
}
} // namespace

// On a desktop, Ctrl+Shift+D is a development build's shake: on the login page it opens the
// environment page, under the shake detector's rules (not within its debounce time), and does
// nothing once the login page has left the stack.
void TstSignInFlow::shakeKeyOpensTheEnvironmentPage()
{
    qint64 now = 0;
    Flow flow;
    flow.app->shakeDetector.setClock([&now] { return now; });
    QVERIFY(flow.start());
    QTRY_VERIFY(flow.app->shakeDetector.isListening());
    QTRY_VERIFY(flow.restingTop());

    now += 100;
    pressShakeKey(flow);
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::Login}));
    now += 500;
    pressShakeKey(flow);
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::Login, Page::DevEnvConfig}));
    // A dialog-style page: up from the bottom.
    QCOMPARE(slideOfTop(flow), u"y"_s);
    now += 100;
    pressShakeKey(flow);
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::Login, Page::DevEnvConfig}));
    // The number field under it took no letter.
    QCOMPARE(flow.textOf(u"phoneField"_s), QString());

    // Its back arrow leads to a login page, and signing in there leaves no login page behind.
    QTRY_VERIFY(flow.restingTop());
    QTest::keyClick(flow.window(), Qt::Key_Escape);
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::Login, Page::DevEnvConfig, Page::Login}));
    QCOMPARE(slideOfTop(flow), u"y"_s);
    QTRY_VERIFY(flow.restingTop());
    // The environment page chose the development host; this stand-in listens on a port of its own.
    flow.app->env.setApiHost(flow.standin.baseUrl());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(!flow.app->shakeDetector.isListening());
    now += 1000;
    pressShakeKey(flow);
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(flow.finish());
}

// A production build takes no key for a shake, even with the detector listening.
void TstSignInFlow::productionBuildHasNoShakeKey()
{
    qint64 now = 0;
    Flow flow({}, u"com.station.master"_s);
    flow.app->shakeDetector.setClock([&now] { return now; });
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::Login}));
    QTRY_VERIFY(flow.restingTop());
    flow.app->shakeDetector.start();
    now += 1000;
    pressShakeKey(flow);
    QCOMPARE(flow.app->shakeDetector.shakeCount(), 0);
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::Login}));
    QVERIFY(flow.finish());
}

void TstSignInFlow::callALoaderThenDeleteTheAccount()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    flow.app->launcher.setOpener([](const QUrl &) { return true; });
    flow.app->launcher.setAvailableSchemes({u"tel"_s});
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // The loaders' tab: the second working loader's number is written with
    // blanks and dashes; the call is confirmed and dials only its digits.
    QVERIFY(flow.tap(u"tab-2"_s));
    QQuickItem *loaders = flow.find(u"tabPage-LoaderView"_s);
    QTRY_VERIFY(loaders->isVisible());
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = Find::item(loaders, u"row1"_s)));
    QCOMPARE(Find::item(row, u"loaderName"_s)->property("text").toString(), u"吴敏"_s);
    flow.tapItem(Find::item(row, u"phoneButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_COMPARE(flow.textOf(u"confirmDialogText"_s), u"拨打电话给吴敏"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->launcher.launched(), QList<QUrl>{QUrl(u"tel:+8613800000202"_s)});
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::MainTab));

    // The statistics tab's settings icon, the deletion page and its confirmation.
    QVERIFY(flow.tap(u"tab-0"_s));
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SettingPage));
    QVERIFY(flow.tap(u"deletionRow"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::AccountDeletion));
    QVERIFY(flow.tap(u"deleteButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QVERIFY(flow.sessionEnded());
}

void TstSignInFlow::savePhotoFromTheViewer()
{
    Flow flow;
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    // The viewer opens over the shell once the splash has made way for it.
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    const QString base = flow.standin.baseUrl();
    flow.app->navigator.to(Page::SlidePhoto,
                           {{u"images"_s, QVariantList{base + u"/photos/1.svg"_s, base + u"/photos/2.svg"_s,
                                                       base + u"/photos/3.svg"_s}},
                            {u"index"_s, 1}});
    // The album is shared by every run on this machine: look only at what this run adds.
    const QDir album(flow.app->photoAlbum.folder());
    const QStringList before = album.entryList(QDir::Files);
    QVERIFY(flow.tap(u"saveButton"_s));
    // The album gets the second photo under a name of the app's own.
    const auto added = [&album, &before] {
        QStringList files = album.entryList(QDir::Files);
        files.removeIf([&before](const QString &file) { return before.contains(file); });
        return files;
    };
    QTRY_COMPARE(added().size(), 1);
    QVERIFY(added().constFirst().startsWith(u"IMG_"_s));
    // ... and it is the second photo, byte for byte.
    QFile saved(album.filePath(added().constFirst()));
    QFile second(QStringLiteral(STANDIN_DIR "/data/photos/2.svg"));
    QVERIFY(saved.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), second.readAll());
    QVERIFY(flow.tap(u"closeButton"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

void TstSignInFlow::updateOfferedOverTheShell()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    flow.app->launcher.setOpener([](const QUrl &) { return true; });
    flow.app->launcher.setAvailableSchemes({u"https"_s});
    // An older build than the stand-in's 1.1.0.1.
    flow.app->userService.setPackageInfo({u"com.station.master"_s, u"1.0.0"_s, u"7"_s});
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, u"UpdateDialogView"_s}));
    QTRY_COMPARE(flow.textOf(u"updateDescription"_s), u"修复已知问题，提升稳定性"_s);
    QVERIFY(flow.tap(u"updateButton"_s));
    QTRY_COMPARE(flow.app->launcher.launched(), QList<QUrl>{QUrl(u"https://apps.example.invalid/station"_s)});
    QVERIFY(flow.tap(u"updateCloseButton"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    flow.app->socketIoService.disconnect();
}

void TstSignInFlow::updateDialogKeys_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<bool>("closable");
    QTest::newRow("skippable") << u"13800000001"_s << true;
    QTest::newRow("forced") << u"13800000008"_s << false;
}

// No way back closes the update dialog, skippable or forced: Escape, Alt+Left and the edge swipe
// leave it over the shell, and only the close icon of a skippable one closes it.
void TstSignInFlow::updateDialogKeys()
{
    QFETCH(QString, mobile);
    QFETCH(bool, closable);
    Flow flow;
    flow.app->userService.setPackageInfo({u"com.station.master"_s, u"1.0.0"_s, u"7"_s});
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(mobile));
    const QStringList offered = stackOf({Page::MainTab, u"UpdateDialogView"_s});
    QTRY_COMPARE(flow.app->navigator.pages(), offered);
    QTRY_VERIFY(flow.restingTop());
    QCOMPARE(flow.find(u"updateClose"_s)->isVisible(), closable);
    QTest::keyClick(flow.window(), Qt::Key_Escape);
    QTest::keyClick(flow.window(), Qt::Key_Left, Qt::AltModifier);
    flow.swipeFromLeftEdge(200);
    // A swipe that took the dialog would have it leaving: once the top rests again, it is there.
    QVERIFY(flow.nextFrame());
    QVERIFY(flow.restingTop());
    QCOMPARE(flow.app->navigator.pages(), offered);
    if (closable) {
        QVERIFY(flow.tap(u"updateCloseButton"_s));
        QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    }
    QVERIFY(flow.finish());
}

STATION_TEST_MAIN(TstSignInFlow)
#include "tst_sign_in_flow.moc"
