/*
 * Drives the staff pages through the whole app: each test signs in from a fresh Flow, taps named
 * items as a user would, and checks the page stack, visible texts and toasts. No state crosses
 * tests because each one builds its own Flow. Most checks use QTRY so they keep polling until page
 * pushes, list fades and request answers have landed. Three tests end by requiring the Flow's
 * warning list to be empty, and the fourth ends with finish().
 */
#include "app/widgets/widget_test_host.h"
#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace staff_flow_test {

// Opens the main tab's staff tab `tab` and waits for the row whose `nameField` reads `name`.
QQuickItem *staffRow(Flow &flow, const QString &tab, const QString &page, const QString &nameField,
                     const QString &name)
{
    // The page is searched only after the tab tap succeeds; the short-circuit leaves list null and
    // returns at once if either step fails.
    QQuickItem *list = nullptr;
    if (!flow.tap(tab) || !(list = flow.find(page)))
        return nullptr;
    // -1 means not found. It also stays -1 when qWaitFor times out, and because its result is
    // ignored, that case falls through to the nullptr return.
    int row = -1;
    (void)QTest::qWaitFor([&] {
        // A hidden list counts as not found, so rows of a tab still fading in are never matched.
        // The index of the name among the rows' nameField texts also names the row item, e.g.
        // index 2 → "row2".
        row = list->isVisible() ? int(WidgetTestHost::rowTexts(list, nameField).indexOf(name)) : -1;
        return row >= 0;
    });
    return row >= 0 ? Find::item(list, u"row%1"_s.arg(row)) : nullptr;
}

// The staff pages in the whole page stack against the stand-in.
class TstStaffFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loaderBecomesButler();
    void shiftsOfAnotherDayAndAttendance();
    void communityGroupButlers();
    void butlerTabToCommunities();
};

void TstStaffFlow::loaderBecomesButler()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // Tab index 2 holds the loader list; the row is looked up by the name the list shows.
    QQuickItem *row = staffRow(flow, u"tab-2"_s, u"tabPage-LoaderView"_s, u"loaderName"_s, u"吴敏"_s);
    QVERIFY(row);
    // Kept so the same list can be checked after the detail closes, since the tab page stays under
    // the stack.
    QQuickItem *loaders = flow.find(u"tabPage-LoaderView"_s);
    flow.tapItem(row);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::LoaderDetail));
    QTRY_COMPARE(flow.textOf(u"loaderName"_s), u"吴敏"_s);

    // The button opens a sheet; its row index 2 is the role that the confirmation dialog then
    // names.
    QVERIFY(flow.tap(u"switchRoleButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"CommonSheet"_s);
    QVERIFY(flow.tap(u"commonSheetRow-2"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_COMPARE(flow.textOf(u"confirmDialogText"_s), u"确认将吴敏身份转为管家么?"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    // Confirming pops the dialog, the sheet and the detail together, leaving only the main tab.
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(flow.toasts.contains(u"转换成功"_s));
    // The reloaded tab no longer lists her.
    QTRY_VERIFY(!WidgetTestHost::rowTexts(loaders, u"loaderName"_s).isEmpty() &&
                !WidgetTestHost::rowTexts(loaders, u"loaderName"_s).contains(u"吴敏"_s));
    // Any QML warning logged during the walk fails the test, and all of them are printed one per
    // line.
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

void TstStaffFlow::shiftsOfAnotherDayAndAttendance()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SettingPage));
    QVERIFY(flow.tap(u"arrangementRow"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ArrangementList));
    QTRY_COMPARE(WidgetTestHost::textOf(flow.find(u"shift0"_s), u"shiftHeader"_s), u"今日 08:00-14:00"_s);

    // Two days back keeps the day in the past, so the header shows the date instead of today's
    // prefix; the format matches the header's yyyy-MM-dd text.
    const QDate day = QDate::currentDate().addDays(-2);
    const QString dayText = day.toString(u"yyyy-MM-dd"_s);
    QVERIFY(flow.tap(u"calendarButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"DatePickerView"_s);
    // The picker's push must settle before it is scrolled, so the call reaches the resting page.
    QTRY_VERIFY(flow.restingTop());
    // The calendar opens at its first month; today's lies at the end.
    QVERIFY(QMetaObject::invokeMethod(flow.find(u"datePickerMonths"_s), "positionViewAtEnd"));
    // One frame lets the scrolled-to month create its day delegates before they are searched.
    QVERIFY(flow.nextFrame());
    QQuickItem *cell = nullptr;
    // Cells are named with unpadded numbers, e.g. the 5th of March 2025 is "day-2025-3-5".
    QTRY_VERIFY((cell = flow.find(u"day-%1-%2-%3"_s.arg(day.year()).arg(day.month()).arg(day.day()))));
    flow.tapItem(cell);
    QVERIFY(flow.tap(u"datePickerConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ArrangementList));
    QTRY_COMPARE(WidgetTestHost::textOf(flow.find(u"shift0"_s), u"shiftHeader"_s),
                 dayText + u" 08:00-14:00"_s);

    // The list page must be at rest before its person row is located and tapped.
    QTRY_VERIFY(flow.restingTop());
    QQuickItem *person = Find::item(flow.find(u"shift0"_s), u"person0"_s);
    QVERIFY(person);
    QCOMPARE(WidgetTestHost::textOf(person, u"personName"_s), u"王小明"_s);
    flow.tapItem(person);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::AttendanceRecord));
    QTRY_COMPARE(WidgetTestHost::textOf(flow.find(u"dayRow"_s), u"label"_s), dayText + u"在线时长"_s);
    QTRY_COMPARE(WidgetTestHost::textOf(flow.find(u"shiftRow"_s), u"value"_s), u"早班 08:00-14:00"_s);
    QCOMPARE(WidgetTestHost::textOf(flow.find(u"shiftRow"_s), u"label"_s), dayText + u"班次"_s);
    QTRY_COMPARE(WidgetTestHost::textOf(flow.find(u"monthRow"_s), u"value"_s), u" 30时25分"_s);
    QTRY_VERIFY(flow.find(u"step0"_s));
    QCOMPARE(WidgetTestHost::textOf(flow.find(u"step0"_s), u"timelineTitle"_s), u"上线"_s);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

void TstStaffFlow::communityGroupButlers()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(flow.tap(u"settingsIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SettingPage));
    QVERIFY(flow.tap(u"communityRow"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::CommunityManage));
    // Returns an empty string while the group is not yet built, so QTRY_COMPARE can poll it from
    // the page's first frame.
    const auto line = [&flow](int group) {
        QQuickItem *item = flow.find(u"group%1"_s.arg(group));
        return item ? Find::item(item, u"butlerLine"_s)->property("plainText").toString() : QString();
    };
    // Every butler name is followed by " | ", the last one included; a group without butlers shows
    // its placeholder in the same form.
    QTRY_COMPARE(line(0), u"冯雪 | 何平 | "_s);
    QCOMPARE(line(1), u"暂无管家 | "_s);

    // 何平 is not free: the sheet ticks 冯雪 alone, and confirming keeps only her.
    QTRY_VERIFY(flow.restingTop());
    // The lookup is scoped to group0 because each group has its own bind button under the same
    // name.
    flow.tapItem(Find::item(flow.find(u"group0"_s), u"bindButlerButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"SelectPeoplePopupView"_s);
    QVERIFY(flow.tap(u"peopleConfirm"_s));
    QTRY_VERIFY(flow.toasts.contains(u"操作完成"_s));
    QTRY_COMPARE(line(0), u"冯雪 | "_s);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

// The butler tab: a butler's row opens the butler's page, whose "进入" lists the communities.
// (Choosing a butler for an order is the board's "改派": tst_dispatch_flow.)
void TstStaffFlow::butlerTabToCommunities()
{
    Flow flow;
    // startSignedIn folds start and sign-in into one check.
    QVERIFY(flow.startSignedIn(u"13800000001"_s));

    // Tab index 3 is the butler list, whose rows carry the butler's name in riderName.
    QQuickItem *butler = staffRow(flow, u"tab-3"_s, u"tabPage-ButlerView"_s, u"riderName"_s, u"冯雪"_s);
    QVERIFY(butler);
    // The row may lie outside the visible area; reveal scrolls it into view before the tap.
    QVERIFY(flow.reveal(butler));
    flow.tapItem(butler);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::ButlerDetail));
    // Reads only from the resting top page and returns empty while a push is still running or the
    // item is absent, so QTRY keeps polling through the transition.
    const auto onTop = [&flow](const QString &name) {
        QQuickItem *top = flow.restingTop();
        QQuickItem *item = top ? Find::item(top, name) : nullptr;
        return item ? item->property("text").toString() : QString();
    };
    QTRY_COMPARE(onTop(u"butlerName"_s), u"冯雪"_s);
    QTRY_COMPARE(onTop(u"communityCount"_s), u"3个"_s);

    // The sheet pulled up, then its "进入".
    QObject *sheet = nullptr;
    // Both lookups are retried until the detail page is at rest and its sheet exists.
    QTRY_VERIFY(flow.restingTop() && (sheet = Find::item(flow.restingTop(), u"butlerSheet"_s)));
    // snapTo is a QML function called with two var arguments, so both are passed as QVariant; the
    // second is an empty QVariant.
    QVERIFY(QMetaObject::invokeMethod(sheet, "snapTo", Q_ARG(QVariant, 1), Q_ARG(QVariant, QVariant())));
    QVERIFY(flow.tap(u"openCommunities"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::Communities));
    QTRY_COMPARE(flow.textOf(u"communitySummary"_s), u"共12社区 当前负责3个社区"_s);
    QTRY_VERIFY(flow.find(u"communityRow2"_s));
    // The leading top-bar item goes back one page, leaving the butler detail above the main tab.
    QVERIFY(flow.tap(u"topBarLeading"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, Page::ButlerDetail}));
    QVERIFY(flow.finish());
}

STATION_TEST_MAIN(TstStaffFlow)

} // namespace staff_flow_test

#include "tst_staff_flow.moc"
