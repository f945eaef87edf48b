#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The item the stack draws the top entry in: it moves as a page slides.
QQuickItem *topEntry(Flow &flow)
{
    QQuickItem *loader = flow.restingTop();
    return loader ? loader->parentItem()->parentItem() : nullptr;
}

} // namespace

// Going back as a user does, through the whole app against the stand-in:
// Escape and Alt+Left do what the back arrow (or, on a dialog or sheet, the
// cancel) does, and a page follows a finger from the left edge, going back
// past a third of the width and springing back short of it.
class TstGoingBackFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageDialogAndSheet();
};

void TstGoingBackFlow::pageDialogAndSheet()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    const QStringList settings = stackOf({Page::MainTab, Page::SettingPage});

    // A page: Escape and Alt+Left close it; Backspace is left to the fields.
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), settings);
    QTRY_VERIFY(flow.restingTop());
    QTest::keyClick(flow.window(), Qt::Key_Escape);
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_VERIFY(flow.restingTop() && flow.app->navigator.pages() == settings);
    QTest::keyClick(flow.window(), Qt::Key_Backspace);
    QTest::keyClick(flow.window(), Qt::Key_Left);
    QVERIFY(flow.nextFrame());
    QCOMPARE(flow.app->navigator.pages(), settings);
    QTest::keyClick(flow.window(), Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // The edge swipe: the page follows the finger with the page beneath in
    // view, springs back when let go short of a third of the width ...
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_VERIFY(flow.restingTop() && flow.app->navigator.pages() == settings);
    QQuickItem *page = topEntry(flow);
    QQuickItem *beneath = flow.find(u"entry-%1"_s.arg(flow.app->navigator.entries().first().id));
    QVERIFY(!beneath->isVisible());
    flow.swipeFromLeftEdge(100, false);
    QTRY_VERIFY(page->x() > 80);
    QVERIFY(page->x() <= 100);
    QVERIFY(beneath->isVisible());
    QTest::mouseRelease(flow.window(), Qt::LeftButton, {}, QPoint(102, flow.window()->height() / 2));
    QTRY_COMPARE(page->x(), 0.0);
    QTRY_VERIFY(!beneath->isVisible());
    QCOMPARE(flow.app->navigator.pages(), settings);
    // ... and goes back past it, sliding out the rest of the way.
    flow.swipeFromLeftEdge(200);
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(page->x() >= 200);
    QTRY_VERIFY(flow.restingTop());

    // A dialog: Escape cancels it; an edge swipe moves neither it nor the page beneath.
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QVERIFY(flow.tap(u"logoutButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_VERIFY(flow.restingTop());
    flow.swipeFromLeftEdge(200);
    QVERIFY(flow.nextFrame());
    QCOMPARE(flow.app->navigator.pages(), settings + QStringList{u"ConfirmDialog"_s});
    QTest::keyClick(flow.window(), Qt::Key_Escape);
    QTRY_COMPARE(flow.app->navigator.pages(), settings);
    QVERIFY(flow.app->userService.currentUser());
    // Keys, like touches, wait for the dialog's exit.
    QTRY_VERIFY(flow.restingTop());
    QTest::keyClick(flow.window(), Qt::Key_Escape);
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // A sheet: Escape closes it as its "取消" does, choosing nothing; a swipe
    // from the edge over it dismisses it as a tap above it does, and the page
    // beneath stays.
    QVERIFY(flow.tap(u"tab-1"_s));
    QQuickItem *riders = flow.find(u"tabPage-RiderView"_s);
    QTRY_VERIFY(Find::item(riders, u"row0"_s));
    flow.tapItem(Find::item(riders, u"row0"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RiderDetailWithMap));
    const QStringList rider = stackOf({Page::MainTab, Page::RiderDetailWithMap});
    for (const bool byKey : {true, false}) {
        QVERIFY(flow.tap(u"roleSwitch"_s));
        QTRY_COMPARE(flow.app->navigator.topPage(), u"CommonSheet"_s);
        QTRY_VERIFY(flow.restingTop());
        if (byKey)
            QTest::keyClick(flow.window(), Qt::Key_Escape);
        else
            flow.swipeFromLeftEdge(200);
        QTRY_COMPARE(flow.app->navigator.pages(), rider);
        QTRY_VERIFY(flow.restingTop());
        QCOMPARE(topEntry(flow)->x(), 0.0);
    }
    QCOMPARE(flow.standin.get(u"/standin/requests"_s)[u"POST /shop/staff/change_role"_s].toInt(), 0);

    // Back on the page with a map: the swipe takes the drag from the map.
    flow.swipeFromLeftEdge(200);
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstGoingBackFlow)
#include "tst_going_back_flow.moc"
