#include "app/routes/app_pages.h"
#include "app/services/time_center_service.h"
#include "app/utils/update_check.h"
#include "app/widgets/widget_test_host.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Every page of the route table that exists is built offscreen against the
// stand-in server, as a signed-in station manager would open it, and draws
// without a single QML warning (a warning is usually a binding that reads
// nothing, so the page shows less than it should).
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
    QTest::addColumn<QString>("view");
    for (const AppPages::Route &route : AppPages::routes()) {
        if (!AppPages::urlFor(route.view).isEmpty())
            QTest::newRow(qPrintable(route.name)) << route.view;
    }
}

void TstEveryPage::loadsCleanly()
{
    QFETCH(QString, view);
    TestApp app;
    TimeCenterService clock(app.context);
    app.context.setTimeCenterService(&clock);
    app.env.setApiHost(m_standin->baseUrl());
    app.env.setVehicleEnabled(true);
    UpdateCheck::setServer(m_standin->baseUrl() + u"/update"_s);
    app.signIn(7, u"tok-7"_s);
    app.navigator.offAll(u"MainTabView"_s, {}, false);
    app.navigator.to(view);

    WidgetTestHost host;
    QVERIFY(host.load(view.toUtf8() + " { width: 390; height: 760 }", {390, 760}));
    // Let the page's first requests come back and their answers be drawn.
    QTest::qWait(300);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    app.socketIoService.disconnect();
}

STATION_TEST_MAIN(TstEveryPage)
#include "tst_every_page.moc"
