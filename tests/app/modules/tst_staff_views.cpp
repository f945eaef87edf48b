/*
 * Loads each staff page on its own into a 375×667 window through a Host, gives its controller a
 * canned answer for the request path it uses, and checks names, texts, colours and visibility of
 * its parts. Host builds a TestApp, puts its own TimeCenterService into the app context and signs
 * in before any page loads. Canned answers are registered before load, ahead of the page's first
 * request. Each test ends by saving a picture of the page and failing on any warning the host
 * collected.
 */
#include "app/services/time_center_service.h"
#include "app/modules/arrangement_list/controllers/arrangement_list_controller.h"
#include "app/modules/attendance_record/controllers/attendance_record_controller.h"
#include "app/modules/communities/controllers/communities_controller.h"
#include "app/modules/community_manage/controllers/community_manage_controller.h"
#include "app/modules/select_butler/controllers/select_butler_controller.h"
#include "support/scene_find.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "../widgets/widget_test_host.h"

#include <QGuiApplication>
#include <QtTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace staff_views_test {

// The page drawn whole, into the test's folder.
void grab(WidgetTestHost &host, const QString &view)
{
    // Waits until no animation below the root is running, so the picture shows the settled page
    // rather than a half-faded list.
    QTRY_VERIFY(!Find::runningAnimation(host.root())); // lists fade in
    const QImage shot = host.window().grabWindow();
    QVERIFY(!shot.isNull());
    // Saved as <view>.png in the current working directory; a failed save fails the test.
    QVERIFY(shot.save(QDir::current().filePath(view + u".png"_s)));
}

// Bundles the app, a clock service and the QML host that every test here needs, built fresh for
// each test.
struct Host
{
    Host()
    {
        // The context receives a pointer to clock, a member of this Host, so the two live equally
        // long.
        app.context.setTimeCenterService(&clock);
        // Signs in as user 7 with token "tok" before any page exists, so pages load as a signed-in
        // user.
        app.signIn(7, u"tok"_s);
    }
    bool load(const QByteArray &view, const QByteArray &arguments = "{}")
    {
        // Wraps the view in a QML object, e.g. load("X", "{ a: 1 }") gives X { objectName: "page";
        // width: 375; height: 667; arguments: ({ a: 1 }) }; the parentheses make the braces a
        // JavaScript object, not a QML block.
        return host.load(view + " { objectName: \"page\"; width: 375; height: 667; arguments: (" + arguments +
                             ") }",
                         {375, 667});
    }
    void tap(const QString &name)
    {
        // A missing item fails with its name as the message; QVERIFY2 returns only from tap, so
        // the calling test carries on.
        QQuickItem *item = host.find(name);
        QVERIFY2(item, qPrintable(name));
        // Clicks the item's centre in window coordinates with no modifiers.
        QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(item));
    }
    TestApp app;
    // Declared after app because it is built from app's pushClient, and members are initialised in
    // declaration order.
    TimeCenterService clock{&app.pushClient};
    WidgetTestHost host;
};

// Takes a Host and fails with every collected warning, one per line, if any was logged.
#define VERIFY_NO_WARNINGS(h)                                                                                \
    QVERIFY2((h).host.warnings().isEmpty(), qPrintable((h).host.warnings().join(u'\n')))

class TstStaffViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loaderDetail();
    void selectButler();
    void communities();
    void communityManage();
    void arrangementList();
    void attendanceRecord();
};

// The attendance timeline shows its times on the phone's clock; these expect the station's
// (UTC+8), wherever the tests run.
void TstStaffViews::initTestCase()
{
    // tzset makes the C library re-read TZ inside this running process; setting the variable alone
    // does not change the local zone already loaded.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

void TstStaffViews::loaderDetail()
{
    Host h;
    // The loader comes in through the page arguments; no request answer is registered.
    QVERIFY(h.load("LoaderDetailView", "{ loader: { id: 202, name: \"吴敏\", mobile: \"13800000202\" } }"));
    QCOMPARE(WidgetTestHost::textOf(h.host.root(), u"topBarTitle"_s), u"装货人员详情"_s);
    QCOMPARE(WidgetTestHost::textOf(h.host.root(), u"loaderName"_s), u"吴敏"_s);
    QCOMPARE(WidgetTestHost::textOf(h.host.root(), u"roleText"_s), u"人员角色: 装货"_s);
    QVERIFY(h.host.find(u"switchRoleButton"_s));
    grab(h.host, u"LoaderDetailView"_s);
    VERIFY_NO_WARNINGS(h);
}

void TstStaffViews::selectButler()
{
    Host h;
    // The second butler has no name, which must render as a blank and log no warning.
    h.app.api.ok(SelectButlerController::listPath,
                 {{u"butlers"_s,
                   QVariantList{QVariantMap{{u"id"_s, 301}, {u"name"_s, u"冯雪"_s}, {u"workingState"_s, 1}},
                                QVariantMap{{u"id"_s, 302}, {u"workingState"_s, 4}}}}});
    QVERIFY(h.load("SelectButlerView", "{ model: { id: 1007 } }"));
    QTRY_VERIFY(h.host.find(u"butlerRow1"_s));
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"butlerRow0"_s), u"butlerName"_s), u"冯雪"_s);
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"butlerRow1"_s), u"butlerName"_s),
             QString()); // no name: a blank
    // Compares only the check image's file name, so the test does not depend on the image's path.
    const auto checkOf = [&h](int row) {
        return Find::item(h.host.find(u"butlerRow%1"_s.arg(row)), u"check"_s)
            ->property("source")
            .toUrl()
            .fileName();
    };
    QCOMPARE(checkOf(0), u"uncheck.png"_s);
    // Confirm keeps its grey colour while no butler is ticked.
    QCOMPARE(h.host.find(u"confirmButton"_s)->property("color").value<QColor>(), QColor(0xFFBBBBBB));
    // Tapping the nameless row ticks it alone; the first row stays unticked.
    h.tap(u"butlerRow1"_s);
    QTRY_COMPARE(checkOf(1), u"checked.png"_s);
    QCOMPARE(checkOf(0), u"uncheck.png"_s);
    // With a row ticked, confirm turns blue.
    QCOMPARE(h.host.find(u"confirmButton"_s)->property("color").value<QColor>(), QColor(0xFF0855F2));
    grab(h.host, u"SelectButlerView"_s);
    VERIFY_NO_WARNINGS(h);
}

void TstStaffViews::communities()
{
    Host h;
    QVariantList all;
    // Twelve communities with ids 1 to 12; the butler's own answer is the first three, so the
    // summary counts 12 in all and 3 in charge.
    for (int i = 1; i <= 12; ++i)
        all.append(QVariantMap{{u"id"_s, i}, {u"name"_s, u"社区%1"_s.arg(i)}});
    h.app.api.ok(CommunitiesController::allPath, {{u"communities"_s, all}});
    h.app.api.ok(CommunitiesController::butlerPath, {{u"communities"_s, all.mid(0, 3)}});
    QVERIFY(h.load("CommunitiesView", "{ butler: { id: 301, name: \"冯雪\" } }"));
    QCOMPARE(WidgetTestHost::textOf(h.host.root(), u"topBarTitle"_s), u"冯雪"_s);
    QTRY_COMPARE(WidgetTestHost::textOf(h.host.root(), u"communitySummary"_s), u"共12社区 当前负责3个社区"_s);
    QTRY_VERIFY(h.host.find(u"communityRow2"_s));
    // Row index 2 is the third community, whose name ends in 3.
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"communityRow2"_s), u"communityName"_s), u"社区3"_s);
    grab(h.host, u"CommunitiesView"_s);
    VERIFY_NO_WARNINGS(h);
}

void TstStaffViews::communityManage()
{
    Host h;
    const auto butler = [](int id, const QString &name) {
        return QVariantMap{{u"id"_s, id}, {u"name"_s, name}, {u"workingState"_s, 1}};
    };
    // The first group has two butlers and two communities; the second has only an id and a name,
    // so it shows a group with no butlers and no communities.
    h.app.api.ok(
        CommunityManageController::groupsPath,
        {{u"communityGroupList"_s,
          QVariantList{
              QVariantMap{
                  {u"id"_s, 1},
                  {u"name"_s, u"望京东片区"_s},
                  {u"butlers"_s, QVariantList{butler(301, u"张三"_s), butler(302, u"李四"_s)}},
                  {u"communities"_s, QVariantList{QVariantMap{{u"id"_s, 1}, {u"name"_s, u"望京花园"_s}},
                                                  QVariantMap{{u"id"_s, 2}, {u"name"_s, u"南湖东园"_s}}}}},
              QVariantMap{{u"id"_s, 2}, {u"name"_s, u"花家地片区"_s}}}}});
    QVERIFY(h.load("CommunityManageView"));
    QTRY_VERIFY(h.host.find(u"group1"_s));
    const auto line = [&h](int group) {
        return Find::item(h.host.find(u"group%1"_s.arg(group)), u"butlerLine"_s)
            ->property("plainText")
            .toString();
    };
    // Each name is followed by " | ", the last included; the group without butlers shows its
    // placeholder in the same form.
    QCOMPARE(line(0), u"张三 | 李四 | "_s);
    QCOMPARE(line(1), u"暂无管家 | "_s);
    // Communities stay hidden until their group is opened.
    QVERIFY(!h.host.find(u"groupCommunity0"_s));
    // Tapping the header opens its group, whose second community then exists as groupCommunity1,
    // and turns that group's arrow to 90 degrees.
    h.tap(u"groupHeader"_s); // the first group's
    QTRY_VERIFY(h.host.find(u"groupCommunity1"_s));
    QCOMPARE(Find::item(h.host.find(u"group0"_s), u"groupArrow"_s)->rotation(), 90.0);
    grab(h.host, u"CommunityManageView"_s);
    VERIFY_NO_WARNINGS(h);
}

void TstStaffViews::arrangementList()
{
    Host h;
    const auto person = [](int id, const QString &name, bool partTime, int seconds) {
        return QVariantMap{{u"userId"_s, id},
                           {u"name"_s, name},
                           {u"isPartTime"_s, partTime},
                           {u"onlineSecondsOfDay"_s, seconds}};
    };
    // The first shift has times and scheduling enabled; the second has no times and scheduling
    // off, which gives its header the not-enabled text.
    h.app.api.ok(
        ArrangementListController::path,
        {{u"arranges"_s,
          QVariantList{QVariantMap{{u"arrangeId"_s, 1},
                                   {u"beginAt"_s, u"08:00"_s},
                                   {u"endAt"_s, u"14:00"_s},
                                   {u"innerShopArrangeEnabled"_s, true},
                                   {u"arrangedUsers"_s, QVariantList{person(101, u"张伟"_s, false, 19800),
                                                                     person(102, u"王芳"_s, true, 0)}}},
                       QVariantMap{{u"innerShopArrangeEnabled"_s, false},
                                   {u"arrangedUsers"_s, QVariantList{person(106, u"孙丽"_s, false, 0)}}}}}});
    QVERIFY(h.load("ArrangementListView"));
    QTRY_VERIFY(h.host.find(u"shift1"_s));
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"shift0"_s), u"shiftHeader"_s), u"今日 08:00-14:00"_s);
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"shift1"_s), u"shiftHeader"_s), u"今日 未开启排班"_s);
    QQuickItem *resting = Find::item(h.host.find(u"shift1"_s), u"person0"_s);
    // Zero online seconds shows the resting text, and isPartTime false shows the full-time label.
    QCOMPARE(WidgetTestHost::textOf(resting, u"onlineText"_s), u"休息"_s);
    QCOMPARE(WidgetTestHost::textOf(resting, u"workTypeText"_s), u"全职"_s);
    // person1 of the first shift has isPartTime true, so it gets the part-time label.
    QQuickItem *partTime = Find::item(h.host.find(u"shift0"_s), u"person1"_s);
    QCOMPARE(WidgetTestHost::textOf(partTime, u"workTypeText"_s), u"兼职"_s);
    grab(h.host, u"ArrangementListView"_s);
    VERIFY_NO_WARNINGS(h);
}

void TstStaffViews::attendanceRecord()
{
    Host h;
    // 109500 s for the month is 30 h 25 min (108000 s + 1500 s), the month value checked below;
    // the two timeline entries are 9900 s apart.
    h.app.api.ok(
        AttendanceRecordController::path,
        {{u"onlineSecondsOfDay"_s, 19800},
         {u"onlineSecondsOfMonth"_s, 109500},
         {u"arranges"_s, QVariantList{u"早班 08:00-14:00"_s}},
         {u"timeline"_s, QVariantList{QVariantMap{{u"status"_s, 1}, {u"timestamp"_s, 1765843200}},
                                      QVariantMap{{u"status"_s, 0}, {u"timestamp"_s, 1765853100}}}}});
    // JavaScript months count from 0, so month 11 is December, which gives the 2025-12-16 in the
    // labels.
    QVERIFY(h.load("AttendanceRecordView", "{ userId: 101, selectedDate: new Date(2025, 11, 16, 9, 0) }"));
    QTRY_VERIFY(h.host.find(u"step1"_s));
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"monthRow"_s), u"value"_s), u" 30时25分"_s);
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"shiftRow"_s), u"label"_s), u"2025-12-16班次"_s);
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"shiftRow"_s), u"value"_s), u"早班 08:00-14:00"_s);
    QCOMPARE(WidgetTestHost::textOf(h.host.find(u"dayRow"_s), u"label"_s), u"2025-12-16在线时长"_s);
    QQuickItem *first = h.host.find(u"step0"_s);
    QQuickItem *last = h.host.find(u"step1"_s);
    QCOMPARE(WidgetTestHost::textOf(first, u"timelineTitle"_s), u"上线"_s);
    // The first timestamp is midnight UTC of that day, shown as 08:00:00 because initTestCase set
    // UTC+8.
    QCOMPARE(WidgetTestHost::textOf(first, u"timelineTime"_s), u"2025-12-16 08:00:00"_s);
    QCOMPARE(WidgetTestHost::textOf(last, u"timelineTitle"_s), u"下线"_s);
    // The entry with status 1 gets the first title and a blue marker; status 0 gets the second
    // title and a red one.
    QCOMPARE(Find::item(first, u"marker"_s)->property("color").value<QColor>(), QColor(0xFF0855F2));
    QCOMPARE(Find::item(last, u"marker"_s)->property("color").value<QColor>(), QColor(0xFFF44336));
    // The line stops at the first and the last marker.
    QVERIFY(!Find::item(first, u"lineAbove"_s)->isVisible());
    QVERIFY(Find::item(first, u"lineBelow"_s)->isVisible());
    QVERIFY(!Find::item(last, u"lineBelow"_s)->isVisible());
    grab(h.host, u"AttendanceRecordView"_s);
    VERIFY_NO_WARNINGS(h);
}

STATION_TEST_MAIN(TstStaffViews)

} // namespace staff_views_test

#include "tst_staff_views.moc"
