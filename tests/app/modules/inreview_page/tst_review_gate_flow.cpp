#include "app/modules/shared/page_controller.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// An account under review through the whole app against the stand-in: a cold
// start and a shop switch both land on the review page, which reaches only
// what a signed-out user may use.
class TstReviewGateFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coldStartAndShopSwitchWaitForTheReview();
    void signInUnderReviewIsRemembered();
    void coldStartAfterTheReviewEndedGoesOn();
};

namespace {

bool shown(Flow &flow, const QString &name)
{
    QQuickItem *item = flow.find(name, flow.restingTop());
    return item && item->isVisible();
}

} // namespace

void TstReviewGateFlow::coldStartAndShopSwitchWaitForTheReview()
{
    Flow flow({u"--uid"_s, u"1002"_s, u"--token"_s, u"standin-token-1002"_s});
    QVERIFY(flow.storeManager(Flow::Review::Pending));
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::InreviewPage}));
    // The session runs: the live channel admits the user.
    QTRY_COMPARE_WITH_TIMEOUT(flow.live("live"), 1, 10000);

    // The page asked once by itself, and asks again on a tap; the stand-in
    // keeps 1002 under review: the page stays.
    const auto asked = [&flow] {
        return flow.standin.get(u"/standin/requests"_s)
            .toObject()
            .value(u"POST /login/get_review_status"_s)
            .toInt();
    };
    QTRY_COMPARE(asked(), 1);
    QTRY_VERIFY(!flow.app->commonUtil.loadingVisible());
    QTest::qWait(BusyGuard::doubleTapMs()); // a tap of its own, not the second of a double tap
    QVERIFY(flow.tap(u"refreshButton"_s));
    QTRY_COMPARE(asked(), 2);
    QCOMPARE(flow.app->navigator.pages(), stackOf({Page::InreviewPage}));

    // Its settings: logout, account deletion and the version, nothing of the station.
    QVERIFY(flow.tap(u"topBarLeading"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SettingPage));
    QTRY_VERIFY(flow.restingTop());
    for (const QString &row : {u"versionRow"_s, u"deletionRow"_s, u"logoutButton"_s})
        QVERIFY2(shown(flow, row), qPrintable(row));
    for (const QString &row : {u"shopRow"_s, u"communityRow"_s, u"arrangementRow"_s})
        QVERIFY2(!shown(flow, row), qPrintable(row));
    QVERIFY(flow.tap(u"topBarLeading"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::InreviewPage}));

    // A shop switch (as a signed-in account reaches it) starts over at the splash decision.
    flow.app->navigator.to(Page::ShopSwitch);
    QTRY_VERIFY(flow.restingTop() && flow.find(u"shopRow0"_s, flow.restingTop()));
    QVERIFY(flow.tap(u"shopRow0"_s));
    QVERIFY(flow.tap(u"switchAction"_s));
    QTRY_COMPARE(flow.app->userService.currentUser()->shopId, 11);
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::InreviewPage}));
    QVERIFY(flow.app->userService.isInReview());
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    flow.app->socketIoService.disconnect();
    QVERIFY(flow.settle());
}

void TstReviewGateFlow::signInUnderReviewIsRemembered()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000002"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::InreviewPage}));
    // Stored with the session, for the next cold start's decision.
    QVERIFY(flow.app->userService.isInReview());
    QCOMPARE(flow.app->keyValueStore.value(u"user_data"_s, u"IS_INREVIEW"_s).toBool(), true);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    flow.app->socketIoService.disconnect();
    QVERIFY(flow.settle());
}

// The review state an earlier sign-in stored, the review over since: the
// page's own question finds it ended and goes on to the station, no tap needed.
void TstReviewGateFlow::coldStartAfterTheReviewEndedGoesOn()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    QVERIFY(flow.storeManager(Flow::Review::Ended));
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(!flow.app->userService.isInReview());
    QCOMPARE(flow.app->keyValueStore.value(u"user_data"_s, u"IS_INREVIEW"_s).toBool(), false);
    QCOMPARE(
        flow.standin.get(u"/standin/requests"_s).toObject().value(u"POST /login/get_review_status"_s).toInt(),
        1);
    QVERIFY(flow.finish());
}

STATION_TEST_MAIN(TstReviewGateFlow)
#include "tst_review_gate_flow.moc"
