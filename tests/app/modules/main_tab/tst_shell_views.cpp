#include "app/modules/shared/update_check.h"
#include "app/widgets/widget_test_host.h"
#include "app/modules/butler/controllers/butler_controller.h"
#include "app/modules/loader/controllers/loader_controller.h"
#include "app/modules/rider/controllers/rider_controller.h"
#include "app/modules/statistics/controllers/statistics_controller.h"
#include "app/modules/vehicle/controllers/vehicle_controller.h"
#include "support/scene_find.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The shell and the rankings page drawn offscreen against the stand-in
// server: every tab page built, switched by the bar, and not one QML warning.
class TstShellViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void barSwitchesTabPages_data();
    void barSwitchesTabPages();
    void rankingsPage();

private:
    void prepare(TestApp &app, bool vehicles);
    std::unique_ptr<StandinServer> m_standin;
};

void TstShellViews::initTestCase()
{
    m_standin = std::make_unique<StandinServer>(
        QStringList{u"--uid"_s, u"7"_s, u"--token"_s, u"tok-7"_s, u"--no-ticker"_s});
    QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
}

void TstShellViews::cleanupTestCase()
{
    m_standin.reset();
}

void TstShellViews::prepare(TestApp &app, bool vehicles)
{
    app.env.setApiHost(m_standin->baseUrl());
    app.env.setVehicleEnabled(vehicles);
    UpdateCheck::setServer(m_standin->baseUrl() + u"/update"_s);
    app.signIn(7, u"tok-7"_s);
}

void TstShellViews::barSwitchesTabPages_data()
{
    QTest::addColumn<bool>("vehicles");
    QTest::addColumn<QStringList>("pages");
    // What each tab page asks the stand-in for.
    QTest::addColumn<QStringList>("loads");
    QTest::newRow("with vehicles") << true
                                   << QStringList{u"StatisticsView"_s, u"RiderView"_s, u"LoaderView"_s,
                                                  u"ButlerView"_s, u"VehicleView"_s}
                                   << QStringList{QString::fromLatin1(StatisticsController::countPath),
                                                  QString::fromLatin1(RiderController::path),
                                                  QString::fromLatin1(LoaderController::path),
                                                  QString::fromLatin1(ButlerController::path),
                                                  QString::fromLatin1(VehicleController::path)};
    QTest::newRow("without vehicles") << false << QStringList{u"StatisticsView"_s, u"RiderView"_s}
                                      << QStringList{QString::fromLatin1(StatisticsController::countPath),
                                                     QString::fromLatin1(RiderController::path)};
}

void TstShellViews::barSwitchesTabPages()
{
    QFETCH(bool, vehicles);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, loads);
    TestApp app;
    prepare(app, vehicles);
    app.navigator.offAll(Page::MainTab, {}, false);

    const auto asked = [this](const QString &path) {
        return m_standin->get(u"/standin/requests"_s)[u"POST "_s + path].toInt();
    };
    QList<int> before;
    for (const QString &path : loads)
        before.append(asked(path));

    WidgetTestHost host;
    QVERIFY(host.load("MainTabView { width: 390; height: 760 }", {390, 760}));
    QCOMPARE(host.find(u"tab-%1"_s.arg(pages.size() - 1)) != nullptr, true);
    QVERIFY(!host.find(u"tab-%1"_s.arg(pages.size())));

    for (int i = pages.size() - 1; i >= 0; --i) {
        QQuickItem *tab = host.find(u"tab-%1"_s.arg(i));
        QVERIFY(tab);
        QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(tab));
        QTRY_VERIFY(host.find(u"tabPage-"_s + pages[i])->isVisible());
        for (const QString &other : pages) {
            if (other != pages[i])
                QVERIFY(!host.find(u"tabPage-"_s + other)->isVisible());
        }
        // Each tab page has asked the stand-in for its contents.
        QTRY_VERIFY(host.find(u"tabPage-"_s + pages[i])->property("item").value<QQuickItem *>());
        QTRY_VERIFY2(asked(loads[i]) > before[i], qPrintable(loads[i]));
    }
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    const QImage shot = host.window().grabWindow();
    shot.save(QDir::temp().filePath(u"MainTabView-%1.png"_s.arg(pages.size())));

    // The bar drawn: each tab's icon is its own picture (the first tab is the selected one).
    QQuickItem *bar = host.find(u"tabBar"_s);
    const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    shot.copy(barRect.toRect()).save(QDir::temp().filePath(u"MainTabBar-%1.png"_s.arg(pages.size())));
    QList<QImage> icons;
    for (int i = 0; i < pages.size(); ++i) {
        QQuickItem *tab = host.find(u"tab-%1"_s.arg(i));
        const QRectF cell = tab->mapRectToScene(QRectF(0, 0, tab->width(), 32));
        const QImage icon = shot.copy(cell.toRect());
        QVERIFY2(!icons.contains(icon), qPrintable(u"tab %1 draws the icon of another tab"_s.arg(i)));
        icons.append(icon);
    }
}

void TstShellViews::rankingsPage()
{
    TestApp app;
    prepare(app, true);
    app.navigator.offAll(Page::MainTab, {}, false);
    app.navigator.to(Page::RankingData);

    WidgetTestHost host;
    QVERIFY(host.load("RankingDataView { width: 390; height: 1200 }", {390, 1200}));
    const auto textOf = [&host](const QString &name) {
        const QQuickItem *item = host.find(name);
        return item ? item->property("text").toString() : QString();
    };
    // The stand-in's first ranking row, and its history counts.
    QTRY_VERIFY(!textOf(u"rankName"_s).isEmpty());
    QTRY_VERIFY(host.find(u"count"_s) && host.find(u"count"_s)->property("text").toString() != u"0"_s);

    QQuickItem *vehicles = host.find(u"rank-3"_s);
    QVERIFY(vehicles);
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(vehicles));
    // A vehicle's name is shown from its seventh character on.
    QTRY_COMPARE(textOf(u"rankName"_s), u"-001"_s); // 无人车-编号-001

    // The ranking tabs fill the row with a gap before each and none after the last.
    const int rankTabs = 4;
    QQuickItem *last = host.find(u"rank-%1"_s.arg(rankTabs - 1));
    QVERIFY(!host.find(u"rank-%1"_s.arg(rankTabs)));
    QCOMPARE(last->mapToScene({last->width(), 0}).x(), 390.0);
    QVERIFY(host.find(u"rank-0"_s)->mapToScene({0, 0}).x() > 0);
    // The strip under the panel rounds its top corners only.
    QQuickItem *strip = host.find(u"rankingStrip"_s);
    QVERIFY(strip->property("roundTopLeft").toBool() && strip->property("roundTopRight").toBool());
    QVERIFY(!strip->property("roundBottomLeft").toBool() && !strip->property("roundBottomRight").toBool());
    // The small counters (three with vehicles) are parted by two dividers.
    const qsizetype dividers = Find::items(host.window().contentItem(), [](QQuickItem *item) {
                                   return item->objectName() == u"smallDivider"_s && item->isVisible();
                               }).size();
    QCOMPARE(dividers, 2);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    host.window().grabWindow().save(QDir::temp().filePath(u"RankingDataView.png"_s));
}

STATION_TEST_MAIN(TstShellViews)
#include "tst_shell_views.moc"
