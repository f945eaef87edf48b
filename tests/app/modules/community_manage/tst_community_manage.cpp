/*
 * Tests the community-group page. It covers two static helpers, one that formats a group's butler
 * line and one that joins the chosen ids with commas. It also covers the controller's flow: load
 * the groups, fetch free butler candidates for a group, open the people picker, post the chosen
 * ids, then reload the groups. Each page opens through openGroups, which registers the sample
 * groups before the first fetch. The tests check preselection, expansion kept across a reload, no
 * reload after a failed update, no picker after refused candidates, and one picker and one post
 * for two quick taps.
 */
#include "app/modules/community_manage/controllers/community_manage_controller.h"
#include "app/widgets/select_people_popup_view.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace community_manage_test {

const QString groupsPath = QString::fromLatin1(CommunityManageController::groupsPath);
const QString candidatesPath = QString::fromLatin1(CommunityManageController::candidatesPath);
const QString updatePath = QString::fromLatin1(CommunityManageController::updatePath);

QVariantMap person(qint64 id, const QString &name)
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"workingState"_s, 1}};
}

// Group 1 with 张三 (301) and 李四 (302), group 2 without butlers or communities.
QVariantMap groupsAnswer()
{
    return {{u"communityGroupList"_s,
             QVariantList{
                 QVariantMap{
                     {u"id"_s, 1},
                     {u"name"_s, u"东片区"_s},
                     {u"butlers"_s, QVariantList{person(301, u"张三"_s), person(302, u"李四"_s)}},
                     {u"communities"_s, QVariantList{QVariantMap{{u"id"_s, 7}, {u"name"_s, u"宝星园"_s}}}}},
                 QVariantMap{{u"id"_s, 2}, {u"name"_s, u"西片区"_s}}}}};
}

// Absent ids become -1, so a missing id shows up in a comparison rather than vanishing.
QList<qint64> ids(const QList<Butlers> &butlers)
{
    QList<qint64> result;
    for (const Butlers &butler : butlers)
        result.append(butler.id.value_or(-1));
    return result;
}

// The community page, whose groups the server answers with the sample.
OpenedPage<CommunityManageController> openGroups(TestApp &app)
{
    // Registered before the page opens, since opening fetches the groups at once and the tests
    // wait for that request.
    app.api.ok(groupsPath, groupsAnswer());
    return {app, Page::CommunityManage};
}

SelectPeoplePopupViewState *peopleSheet(TestApp &app)
{
    // Returns null unless the picker is on top, so QTRY_VERIFY(peopleSheet(app)) waits for it to
    // open, and each call rereads the current state.
    if (app.navigator.topPage() != u"SelectPeoplePopupView"_s)
        return nullptr;
    return handleOf<SelectPeoplePopupViewState>(app.navigator);
}

class TstCommunityManage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void butlerLine_data();
    void butlerLine();
    void butlerIds_data();
    void butlerIds();
    void preselectsAmongTheCandidates();
    void expansionSurvivesTheReload();
    void failedUpdateDoesNotReload();
    void refusedCandidatesOpenNoPicker();
    void twoTapsPostOnce();
};

void TstCommunityManage::butlerLine_data()
{
    QTest::addColumn<QVariantMap>("group");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two butlers") << QVariantMap{{u"butlers"_s,
                                                 QVariantList{person(1, u"张三"_s), person(2, u"李四"_s)}}}
                                 << QStringList{u"张三"_s, u"李四"_s};
    // An empty or a missing butler list both give the single placeholder 暂无管家.
    QTest::newRow("empty list") << QVariantMap{{u"butlers"_s, QVariantList{}}} << QStringList{u"暂无管家"_s};
    QTest::newRow("no list") << QVariantMap{} << QStringList{u"暂无管家"_s};
}

void TstCommunityManage::butlerLine()
{
    QFETCH(QVariantMap, group);
    QFETCH(QStringList, expected);
    QCOMPARE(CommunityManageController::butlerLine(
                 CommunityGroupListItem::fromJson(QJsonObject::fromVariantMap(group))),
             expected);
}

void TstCommunityManage::butlerIds_data()
{
    QTest::addColumn<QList<qint64>>("chosen");
    QTest::addColumn<QString>("expected");
    // No butlers give an empty string.
    QTest::newRow("none") << QList<qint64>{} << QString();
    QTest::newRow("one") << QList<qint64>{12} << u"12"_s;
    QTest::newRow("in the given order") << QList<qint64>{12, 15, 31} << u"12,15,31"_s;
}

void TstCommunityManage::butlerIds()
{
    QFETCH(QList<qint64>, chosen);
    QFETCH(QString, expected);
    QList<Butlers> butlers;
    for (const qint64 id : chosen)
        butlers.append(Butlers{id, u"n"_s, 1});
    QCOMPARE(CommunityManageController::butlerIdsText(butlers), expected);
}

void TstCommunityManage::preselectsAmongTheCandidates()
{
    TestApp app;
    auto page = openGroups(app);
    QVERIFY(app.api.waitFor(groupsPath));
    QTRY_COMPARE(page.controller.groups().size(), 2);
    // 李四 (302) is not free: he is not ticked, and confirming drops him.
    app.api.ok(candidatesPath,
               {{u"communityGroupButlers"_s, QVariantList{person(303, u"王五"_s), person(301, u"张三"_s)}}});
    app.api.ok(updatePath);
    // Row 0 is group id 1, whose butlers are 301 and 302; only 301 is among the candidates, so
    // only 301 starts ticked.
    page.controller.bindButler(0);
    QTRY_VERIFY(peopleSheet(app));
    QCOMPARE(ids(peopleSheet(app)->selectedRiders()), QList<qint64>{301});
    // Ticking 王五 keeps 301 first in the selection and appends 303, giving "301,303" below.
    peopleSheet(app)->toggle(0); // 王五, appended after 张三
    peopleSheet(app)->confirm();
    QVERIFY(app.api.waitFor(updatePath));
    // The group is posted by its id, 1, not by its row index.
    QCOMPARE(app.api.last(updatePath).param(u"groupId"_s), u"1"_s);
    QCOMPARE(app.api.last(updatePath).param(u"butlerIds"_s), u"301,303"_s);
    // A successful update reloads the groups, hence a second groupsPath request, and toasts 操作完成.
    QVERIFY(app.api.waitFor(groupsPath, 2));
    QTRY_COMPARE(app.toasts, QStringList{u"操作完成"_s});

    // A group without butlers starts with nothing ticked; confirming sends the empty text.
    page.controller.bindButler(1);
    QTRY_VERIFY(peopleSheet(app));
    QCOMPARE(peopleSheet(app)->selectedCount(), 0);
    peopleSheet(app)->confirm();
    QVERIFY(app.api.waitFor(updatePath, 2));
    // The parameter is present with an empty value, so an empty selection is still posted.
    QVERIFY(app.api.last(updatePath).hasParam(u"butlerIds"_s));
    QCOMPARE(app.api.last(updatePath).param(u"butlerIds"_s), QString());
}

void TstCommunityManage::expansionSurvivesTheReload()
{
    TestApp app;
    auto page = openGroups(app);
    QTRY_COMPARE(page.controller.groups().size(), 2);
    // Expansion is per row, and rows start collapsed.
    page.controller.toggleExpanded(0);
    QCOMPARE(page.controller.groupsView().at(0).expanded, true);
    QCOMPARE(page.controller.groupsView().at(1).expanded, false);
    QSignalSpy reloaded(&page.controller, &CommunityManageController::groupsChanged);
    // fetchData reloads the groups; groupsChanged fires once the new list is in.
    page.controller.fetchData();
    QVERIFY(reloaded.wait());
    // The expanded flag survives the new list rather than being reset by it.
    QCOMPARE(page.controller.groupsView().at(0).expanded, true);
    page.controller.toggleExpanded(0);
    QCOMPARE(page.controller.groupsView().at(0).expanded, false);
}

void TstCommunityManage::failedUpdateDoesNotReload()
{
    TestApp app;
    auto page = openGroups(app);
    QTRY_COMPARE(page.controller.groups().size(), 2);
    app.api.fail(updatePath, 1, u"管家不存在"_s);
    // Row 1 is posted with no butlers and the server refuses it.
    page.controller.bindButlerConfirm(1, {});
    // After the toast no further request starts, so a failed update triggers no reload of the
    // groups.
    QVERIFY(app.startsNoRequest(
        [&] { return QTest::qWaitFor([&] { return app.toasts == QStringList{u"管家不存在"_s}; }); }));
}

void TstCommunityManage::refusedCandidatesOpenNoPicker()
{
    TestApp app;
    auto page = openGroups(app);
    QTRY_COMPARE(page.controller.groups().size(), 2);
    app.api.fail(candidatesPath, 1, u"失败"_s);
    page.controller.bindButler(0);
    // A refused candidates request only toasts; no picker is pushed.
    QTRY_COMPARE(app.toasts, QStringList{u"失败"_s});
    QCOMPARE(app.navigator.topPage(), viewOf(Page::CommunityManage));
    // The next tap asks again.
    page.controller.bindButler(0);
    // The refusal leaves no guard behind, so the second tap sends a second candidates request.
    QVERIFY(app.api.waitFor(candidatesPath, 2));
}

// A second tap while the candidates are on their way opens no second picker,
// so the group is posted once.
void TstCommunityManage::twoTapsPostOnce()
{
    TestApp app;
    auto page = openGroups(app);
    QTRY_COMPARE(page.controller.groups().size(), 2);
    // The 100 ms delay keeps the first candidates request in flight when the second tap arrives.
    app.api.on(
        candidatesPath,
        ApiAnswer::ok({{u"communityGroupButlers"_s, QVariantList{person(301, u"张三"_s)}}}).after(100));
    app.api.ok(updatePath);
    const QStringList pages = app.navigator.pages();
    page.controller.bindButler(0);
    page.controller.bindButler(0);
    // waitAnswered and then waitIdle let the answer and anything it triggers finish before
    // counting.
    QVERIFY(app.waitAnswered(candidatesPath));
    QVERIFY(app.waitIdle());
    QCOMPARE(app.api.count(candidatesPath), 1);
    // Exactly one picker was pushed on top of the page.
    QCOMPARE(app.navigator.pages(), pages + QStringList{u"SelectPeoplePopupView"_s});
    peopleSheet(app)->confirm();
    QVERIFY(app.waitAnswered(updatePath));
    QVERIFY(app.waitIdle());
    QCOMPARE(app.api.count(updatePath), 1);
    // Confirming closes the picker, leaving the stack as it was before the taps.
    QCOMPARE(app.navigator.pages(), pages);
}

STATION_TEST_MAIN(TstCommunityManage)

} // namespace community_manage_test

#include "tst_community_manage.moc"
