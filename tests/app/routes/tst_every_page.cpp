#include "app/routes/app_pages.h"
#include "app/widgets/widget_test_host.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Every page of the route table is built offscreen against the stand-in
// server, as a signed-in station manager would open it, and draws without a
// single QML warning (a warning is usually a binding that reads nothing, so
// the page shows less than it should).
class TstEveryPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void loadsCleanly_data();
    void loadsCleanly();

private:
    std::unique_ptr<StandinServer> m_standin;
};

void TstEveryPage::initTestCase()
{
    m_standin = std::make_unique<StandinServer>(
        QStringList{u"--uid"_s, u"7"_s, u"--token"_s, u"tok-7"_s, u"--no-ticker"_s});
    QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
}

void TstEveryPage::cleanupTestCase()
{
    m_standin.reset();
}

void TstEveryPage::loadsCleanly_data()
{
    QTest::addColumn<Page>("page");
    for (const AppPages::Route &route : AppPages::routes())
        QTest::newRow(qPrintable(route.view)) << route.page;
}

void TstEveryPage::loadsCleanly()
{
    QFETCH(Page, page);
    const QString view = AppPages::route(page).view;
    TestApp app;
    app.signInAtStandin(m_standin->baseUrl());
    app.navigator.to(page);

    WidgetTestHost host;
    QVERIFY(host.load(view.toUtf8() + " { width: 390; height: 760 }", {390, 760}));
    // The page's first requests (its ready step's too, after the first frame) come back and their
    // answers are drawn.
    QVERIFY(host.nextFrame());
    QVERIFY(host.nextFrame());
    QVERIFY(app.waitIdle());
    QVERIFY(host.nextFrame());
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    app.socketIoService.disconnect();
}

STATION_TEST_MAIN(TstEveryPage)
#include "tst_every_page.moc"
