#include "app/modules/main_tab/controllers/main_tab_controller.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The dashboard through the whole page stack against the stand-in: the stack
// replaced by a new dashboard while the old one is still drawn (as "返回"
// after a pickup and the splash page's decision do) gives the new one a
// controller of its own, whose tabs work.
class TstMainTabFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dashboardReplacedByAnother();
};

void TstMainTabFlow::dashboardReplacedByAnother()
{
    Flow flow({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s});
    QVERIFY(flow.storeManager());
    QVERIFY(flow.start());
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QTRY_VERIFY(flow.restingTop());
    auto *first = flow.app->container.find<MainTabController>();
    QVERIFY(first);

    flow.app->navigator.offAll(Page::MainTab);
    QTRY_VERIFY(flow.restingTop());
    QTRY_VERIFY(flow.find(u"tab-1"_s));
    auto *second = flow.app->container.find<MainTabController>();
    QVERIFY(second);
    QVERIFY(second != first);
    QVERIFY(flow.tap(u"tab-1"_s));
    QTRY_COMPARE(second->tabIndex(), 1);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstMainTabFlow)
#include "tst_main_tab_flow.moc"
