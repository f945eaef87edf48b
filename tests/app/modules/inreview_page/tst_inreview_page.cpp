/*
 * Tests the page an account waits on while under review. Its refresh button asks the review-status
 * endpoint and, depending on the answer and the signed-in user's type, either leaves or stays.
 * Before the page opens, TestApp stores the in-review flag and sometimes a user; the page then
 * opens with nothing under it. The tests call refreshStatus and check the stack, the stored flag,
 * the request headers and the loading indicator. Further tests cover the settings icon, a guard
 * that drops a second tap inside the double-tap window, and the single automatic ask made when the
 * page opens with the session's ask-on-open argument.
 */
#include "app/modules/inreview_page/controllers/inreview_page_controller.h"
#include "app/services/session.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstInreviewPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refresh_data();
    void refresh();
    void settingsIcon();
    void repeatedTapAsksOnce_data();
    void repeatedTapAsksOnce();
    void coldStartAsksOnce_data();
    void coldStartAsksOnce();
};

void TstInreviewPage::refresh_data()
{
    QTest::addColumn<QVariant>("signedInType"); // absent: nobody signed in
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("storedInReview");

    // An invalid QVariant marks the row where no user is set.
    const QVariant nobody;
    QTest::newRow("still under review")
        << QVariant(4) << ApiAnswer::ok({{u"isInReview"_s, true}}) << Page::InreviewPage << true;
    QTest::newRow("review ended") << QVariant(4) << ApiAnswer::ok({{u"isInReview"_s, false}}) << Page::MainTab
                                  << false;
    // An ok answer without isInReview counts as ended and leads to the main tab, just like an
    // explicit false.
    QTest::newRow("flag absent counts as ended") << QVariant(4) << ApiAnswer::ok() << Page::MainTab << false;
    QTest::newRow("vehicle manager's review ended")
        << QVariant(7) << ApiAnswer::ok({{u"isInReview"_s, false}}) << Page::ThirdVehicleList << false;
    // With no user stored, an ended review leads to the login page instead of a home page.
    QTest::newRow("ended, nobody signed in (after 1003)")
        << nobody << ApiAnswer::ok({{u"isInReview"_s, false}}) << Page::Login << false;
    // An error code here, or an HTTP failure in the next row, keeps both the page and the stored
    // flag true.
    QTest::newRow("another status") << QVariant(4) << ApiAnswer::code(1, u"稍后再试"_s) << Page::InreviewPage
                                    << true;
    QTest::newRow("no answer") << QVariant(4) << ApiAnswer::http(502) << Page::InreviewPage << true;
}

void TstInreviewPage::refresh()
{
    QFETCH(QVariant, signedInType);
    QFETCH(ApiAnswer, answer);
    QFETCH(Page, page);
    QFETCH(bool, storedInReview);

    TestApp app;
    // A user is set only for rows that carry a type; the type decides where an ended review leads,
    // with 4 going to MainTab and 7 to ThirdVehicleList.
    if (signedInType.isValid()) {
        UserModel user;
        user.id = 9;
        user.token = u"tok-9"_s;
        user.userType = signedInType.toInt();
        app.userService.setCurrentUser(user);
    }
    // The flag starts true, so rows ending with false show that the answer cleared it.
    app.userService.setInReview(true);
    app.api.on(InreviewPageController::reviewStatusPath, answer);

    // The page opens with nothing beneath it, so when it leaves, the whole stack is replaced, as
    // the one-page stack comparisons expect.
    OpenedPage<InreviewPageController> opened(app, Page::InreviewPage, {}, {.under = {}});
    InreviewPageController &controller = opened.controller;
    controller.refreshStatus();
    QVERIFY(app.api.waitFor(InreviewPageController::reviewStatusPath));
    // waitFor only sees the request go out; waitAnswered waits until the answer has been handled,
    // after which the loading indicator must be hidden.
    QVERIFY(app.waitAnswered(InreviewPageController::reviewStatusPath));
    QVERIFY(!app.commonUtil.loadingVisible());

    QCOMPARE(app.navigator.pages(), stackOf({page}));
    QCOMPARE(app.userService.isInReview(), storedInReview);
    // The request says who asks only when someone is signed in.
    const RecordedRequest sent = app.api.last(InreviewPageController::reviewStatusPath);
    QCOMPARE(sent.header("uid"), signedInType.isValid() ? u"9"_s : QString());
    QCOMPARE(sent.hasHeader("token"), signedInType.isValid());

    // Still under review: the button works again, once a double tap's time is over.
    if (page == Page::InreviewPage) {
        // Waiting out BusyGuard's double-tap window first matters, because a call inside it is
        // dropped, as repeatedTapAsksOnce shows.
        QTest::qWait(BusyGuard::doubleTapMs());
        controller.refreshStatus();
        QVERIFY(app.api.waitFor(InreviewPageController::reviewStatusPath, 2));
    }
}

void TstInreviewPage::settingsIcon()
{
    TestApp app;
    OpenedPage<InreviewPageController> opened(app, Page::InreviewPage, {}, {.under = {}});
    opened.controller.openSettings();
    // The settings page is pushed over the review page rather than replacing it.
    QCOMPARE(app.navigator.pages(), stackOf({Page::InreviewPage, Page::SettingPage}));
}

void TstInreviewPage::repeatedTapAsksOnce_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<Page>("page");
    // The second tap of a double tap comes while the server is asked, or,
    // against a quick server, once it answered: the page stays, or is on its way out.
    QTest::newRow("while asked") << ApiAnswer::ok({{u"isInReview"_s, true}}).after(150) << Page::InreviewPage;
    QTest::newRow("still under review") << ApiAnswer::ok({{u"isInReview"_s, true}}) << Page::InreviewPage;
    // No user is set in this test, so an ended review leads to Login.
    QTest::newRow("review ended") << ApiAnswer::ok({{u"isInReview"_s, false}}) << Page::Login;
}

void TstInreviewPage::repeatedTapAsksOnce()
{
    QFETCH(ApiAnswer, answer);
    QFETCH(Page, page);
    TestApp app;
    app.api.on(InreviewPageController::reviewStatusPath, answer);
    OpenedPage<InreviewPageController> opened(app, Page::InreviewPage, {}, {.under = {}});
    InreviewPageController &controller = opened.controller;
    controller.refreshStatus();
    // A delayed answer is left in flight so that the second tap arrives while the server is still
    // being asked; otherwise the answer is handled first.
    if (answer.delayMs == 0)
        QVERIFY(app.waitAnswered(InreviewPageController::reviewStatusPath));
    if (page != Page::InreviewPage)
        QTRY_COMPARE(app.navigator.pages(), stackOf({page}));
    // The second tap must start no request, whether the first is still pending or already
    // answered; waiting for the loading indicator to go keeps that check open until the tap has
    // fully played out.
    QVERIFY(app.startsNoRequest([&] {
        controller.refreshStatus();
        return QTest::qWaitFor([&] { return !app.commonUtil.loadingVisible(); });
    }));
    QCOMPARE(app.navigator.pages(), stackOf({page}));
}

// Opened by a cold start, from the flag kept at an earlier sign-in, the page
// asks once by itself: a review that ended meanwhile goes on without a tap.
void TstInreviewPage::coldStartAsksOnce_data()
{
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<bool>("inReview");
    QTest::addColumn<int>("asked");
    QTest::addColumn<Page>("page");
    // This key from Session marks a cold start; without it, as after a login, the page does not
    // ask by itself when it opens.
    const QVariantMap coldStart{{QString::fromLatin1(Session::askOnOpenKey), true}};
    QTest::newRow("cold start, ended") << coldStart << false << 1 << Page::MainTab;
    QTest::newRow("cold start, still running") << coldStart << true << 1 << Page::InreviewPage;
    QTest::newRow("after a login") << QVariantMap() << false << 0 << Page::InreviewPage;
}

void TstInreviewPage::coldStartAsksOnce()
{
    QFETCH(QVariantMap, arguments);
    QFETCH(bool, inReview);
    QFETCH(int, asked);
    QFETCH(Page, page);
    TestApp app;
    // A signed-in user makes an ended review lead to MainTab rather than Login.
    app.signIn(9, u"tok-9"_s);
    app.api.ok(InreviewPageController::reviewStatusPath, {{u"isInReview"_s, inReview}});
    OpenedPage<InreviewPageController> opened(app, Page::InreviewPage, arguments, {.under = {}});
    // Waiting for idle lets any automatic ask finish before counting: one ask for a cold start,
    // none otherwise.
    QVERIFY(app.waitIdle());
    QCOMPARE(app.api.count(InreviewPageController::reviewStatusPath), asked);
    QCOMPARE(app.navigator.pages(), stackOf({page}));
}

STATION_TEST_MAIN(TstInreviewPage)
#include "tst_inreview_page.moc"
