#include "app/data/models/task_model.h"
#include "app/widgets/widget_test_host.h"
#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJSValue>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The serial of the order a card shows.
QString cardSerial(const QQuickItem *card)
{
    QVariant task = card ? card->property("task") : QVariant();
    if (task.metaType() == QMetaType::fromType<QJSValue>())
        task = task.value<QJSValue>().toVariant();
    return task.toMap().value(u"serial"_s).toString();
}
} // namespace

// The history list and the search in the whole page stack against the stand-in.
class TstHistoryFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliveredOrdersThenSearchOne();
};

void TstHistoryFlow::deliveredOrdersThenSearchOne()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // Today's completed orders: the stand-in counts 180, twenty a page.
    QVERIFY(flow.tap(u"deliveredItem"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderListPage));
    QQuickItem *page = nullptr;
    QTRY_VERIFY((page = flow.restingTop()));
    QCOMPARE(Find::item(page, u"topBarTitle"_s)->property("text").toString(), u"今日完成订单"_s);
    QQuickItem *list = Find::item(page, u"orderList"_s);
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 20);

    // The first card's serial, as if copied from its detail page.
    QQuickItem *card = Find::item(page, u"orderCard0"_s);
    QVERIFY(card);
    const QString serial = cardSerial(card);
    QVERIFY(!serial.isEmpty());

    // Scrolling down to the end brings the next page.
    const auto scrolledToSecondPage = [list] {
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -8000));
        return list->property("count").toInt() == 40;
    };
    QTRY_VERIFY_WITH_TIMEOUT(scrolledToSecondPage(), 10000);

    QGuiApplication::clipboard()->setText(serial);

    QVERIFY(flow.tap(u"searchIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SearchPage));
    QTRY_VERIFY(flow.restingTop());
    QTRY_COMPARE(flow.find(u"searchField"_s)->property("text").toString(), serial);
    QTRY_VERIFY(flow.find(u"searchField"_s)->hasActiveFocus());
    QTest::keyClick(flow.window(), Qt::Key_Return);
    QTRY_VERIFY(flow.find(u"resultCard0"_s));
    QCOMPARE(cardSerial(flow.find(u"resultCard0"_s)), serial);

    // The result opens its detail, finished orders without the repair actions.
    QVERIFY(flow.tap(u"resultCard0"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));
    const QVariantMap arguments = flow.app->navigator.top()->arguments;
    QCOMPARE(arguments.value(u"taskModel"_s).value<TaskModel>().serial, serial);
    QCOMPARE(arguments.value(u"showRepair"_s), QVariant(false));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstHistoryFlow)
#include "tst_history_flow.moc"
