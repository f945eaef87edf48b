/*
 * Tests the communities page opened for one butler. The page loads every community from allPath
 * and the butler's own from butlerPath, both keyed by the butler's id as userId. It shows a
 * summary of the two counts. The tests cover the summary for full, empty and absent lists, a
 * refused first request that stops the second, and a reload whose failure keeps the shown data.
 */
#include "app/modules/communities/controllers/communities_controller.h"
#include "support/opened_page.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace communities_test {

const QString allPath = QString::fromLatin1(CommunitiesController::allPath);
const QString butlerPath = QString::fromLatin1(CommunitiesController::butlerPath);

// Builds count communities with ids 1..count and names numbered the same way, so towns(3) yields
// 社区1 to 社区3.
QVariantList towns(int count)
{
    QVariantList list;
    for (int i = 1; i <= count; ++i)
        list.append(QVariantMap{{u"id"_s, i}, {u"name"_s, u"社区%1"_s.arg(i)}});
    return list;
}

// The page argument; its id 301 is the userId both requests must carry.
QVariantMap theButler()
{
    return {{u"id"_s, 301}, {u"name"_s, u"冯雪"_s}};
}

class TstCommunities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summary_data();
    void summary();
    void refusedStationListSendsNoSecond();
    void pullLoadsBothAgain();
};

void TstCommunities::summary_data()
{
    QTest::addColumn<QVariantMap>("butlerAnswer");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("three of twelve") << QVariantMap{{u"communities"_s, towns(3)}}
                                     << u"共12社区 当前负责3个社区"_s
                                     << QStringList{u"社区1"_s, u"社区2"_s, u"社区3"_s};
    QTest::newRow("none") << QVariantMap{{u"communities"_s, QVariantList{}}} << u"共12社区 当前负责0个社区"_s
                          << QStringList{};
    // An answer with no communities key counts as zero, like an empty list.
    QTest::newRow("no list") << QVariantMap{} << u"共12社区 当前负责0个社区"_s << QStringList{};
}

void TstCommunities::summary()
{
    QFETCH(QVariantMap, butlerAnswer);
    QFETCH(QString, expected);
    QFETCH(QStringList, names);
    TestApp app;
    // Twelve communities in all, so every row's expected summary starts with 共12社区.
    app.api.ok(allPath, {{u"communities"_s, towns(12)}});
    app.api.ok(butlerPath, butlerAnswer);
    OpenedPage<CommunitiesController> opened(app, Page::Communities, {{u"butler"_s, theButler()}});
    CommunitiesController &page = opened.controller;
    QCOMPARE(page.butlerName(), u"冯雪"_s);
    QVERIFY(app.api.waitFor(butlerPath));
    QTRY_COMPARE(page.summary(), expected);
    QStringList shown;
    // Names are optional; an absent one is compared as an empty string.
    for (const Community &community : page.butlerCommunities())
        shown.append(community.name.value_or(QString()));
    QCOMPARE(shown, names);
    QCOMPARE(app.api.last(allPath).param(u"userId"_s), u"301"_s);
    QCOMPARE(app.api.last(butlerPath).param(u"userId"_s), u"301"_s);
}

void TstCommunities::refusedStationListSendsNoSecond()
{
    TestApp app;
    app.api.fail(allPath, 1, u"无权限"_s);
    app.api.ok(butlerPath, {{u"communities"_s, towns(3)}});
    OpenedPage<CommunitiesController> opened(app, Page::Communities, {{u"butler"_s, theButler()}});
    CommunitiesController &page = opened.controller;
    // The butler request is never sent when the all-communities request fails; the wait ends once
    // the server's message has been toasted.
    QVERIFY(app.startsNoRequest(
        [&] { return QTest::qWaitFor([&] { return app.toasts == QStringList{u"无权限"_s}; }); }));
    // Both counts stay zero since nothing was loaded.
    QCOMPARE(page.summary(), u"共0社区 当前负责0个社区"_s);
}

void TstCommunities::pullLoadsBothAgain()
{
    TestApp app;
    app.api.ok(allPath, {{u"communities"_s, towns(12)}});
    app.api.ok(butlerPath, {{u"communities"_s, towns(3)}});
    OpenedPage<CommunitiesController> opened(app, Page::Communities, {{u"butler"_s, theButler()}});
    CommunitiesController &page = opened.controller;
    QVERIFY(app.api.waitFor(butlerPath));
    // A failed reload leaves what is shown.
    app.api.ok(butlerPath).fail(butlerPath, 1, u"失败"_s);
    page.loadCommunities();
    QVERIFY(app.api.waitFor(butlerPath, 2));
    QTRY_COMPARE(app.toasts, QStringList{u"失败"_s});
    // The counts from the first load remain after the failed reload.
    QCOMPARE(page.summary(), u"共12社区 当前负责3个社区"_s);
}

STATION_TEST_MAIN(TstCommunities)

} // namespace communities_test

#include "tst_communities.moc"
