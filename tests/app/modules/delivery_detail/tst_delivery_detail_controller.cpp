/*
 * Drives DeliveryDetailController through an opened DeliveryDetail page against a scripted API
 * fixture, checking the order-log request, the rows built from its answer and the loading overlay.
 * Each test registers its answer on the fixture before the page opens, since opening with
 * logOrder's arguments is what sends the request. Row times come out in the tests' Asia/Shanghai
 * zone.
 */
#include "app/data/models/task_model.h"
#include "app/modules/delivery_detail/controllers/delivery_detail_controller.h"
#include "support/opened_page.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QString orderLogsPath = QString::fromLatin1(DeliveryDetailController::logsPath);

// Page arguments carrying only an order id under "model"; that id is what goes out as the log
// request's orderId.
QVariantMap logOrder(qint64 id)
{
    TaskModel task;
    task.id = id;
    return {{u"model"_s, QVariant::fromValue(task)}};
}
} // namespace

class TstDeliveryDetailController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheOrdersLogWithOverlay();
    void missingFieldsShowEmptyAndEpochZero();
    void failureLeavesThePageBlank_data();
    void failureLeavesThePageBlank();
};

void TstDeliveryDetailController::loadsTheOrdersLogWithOverlay()
{
    TestApp app;
    // The answer is held back 100 ms so the loading overlay can be seen before it lands.
    app.api.on(orderLogsPath,
               ApiAnswer::ok({{u"orderLogs"_s, QVariantList{QVariantMap{{u"typeName"_s, u"创建订单"_s},
                                                                        {u"timestamp"_s, 1684893600},
                                                                        {u"message"_s, u"顾客下单"_s}},
                                                            QVariantMap{{u"typeName"_s, u"送达"_s},
                                                                        {u"timestamp"_s, 1684897200},
                                                                        {u"message"_s, u"已送达"_s},
                                                                        {u"riderName"_s, u"张伟"_s}}}}})
                   .after(100));
    OpenedPage<DeliveryDetailController> page(app, Page::DeliveryDetail, logOrder(1005));
    DeliveryDetailController &controller = page.controller;
    QTRY_VERIFY(app.commonUtil.loadingVisible());
    QVERIFY(app.api.waitFor(orderLogsPath));
    // The id is sent as a form string, not a number.
    QCOMPARE(app.api.last().form, (QVariantMap{{u"orderId"_s, u"1005"_s}}));
    QTRY_COMPARE(controller.logs().size(), 2);
    // 1684893600 is 02:00 UTC, so at UTC+8 it reads 10:00 on the same day.
    QCOMPARE(controller.logRows().at(0),
             (DeliveryLogRow{u"创建订单"_s, u"2023-05-24 10:00:00"_s, u"顾客下单"_s}));
    QCOMPARE(controller.logs().at(1).riderName, u"张伟"_s);
    QTRY_VERIFY(!app.commonUtil.loadingVisible());
}

void TstDeliveryDetailController::missingFieldsShowEmptyAndEpochZero()
{
    TestApp app;
    // An entry with none of typeName, timestamp or message, only operatorName, so every shown
    // field falls back to its default.
    app.api.ok(orderLogsPath, {{u"orderLogs"_s, QVariantList{QVariantMap{{u"operatorName"_s, u"李"_s}}}}});
    OpenedPage<DeliveryDetailController> page(app, Page::DeliveryDetail, logOrder(7));
    DeliveryDetailController &controller = page.controller;
    QTRY_COMPARE(controller.logRows().size(), 1);
    // The time zone of the tests is Asia/Shanghai.
    QCOMPARE(controller.logRows().at(0), (DeliveryLogRow{QString(), u"1970-01-01 08:00:00"_s, QString()}));
}

void TstDeliveryDetailController::failureLeavesThePageBlank_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    // A refusal, an HTTP failure, an answer without orderLogs and an empty list must all end the
    // same way: no rows and no overlay.
    QTest::newRow("server refuses") << ApiAnswer::code(1, u"订单不存在"_s);
    QTest::newRow("bad gateway") << ApiAnswer::http(502);
    QTest::newRow("no list") << ApiAnswer::ok({});
    QTest::newRow("empty list") << ApiAnswer::ok({{u"orderLogs"_s, QVariantList{}}});
}

void TstDeliveryDetailController::failureLeavesThePageBlank()
{
    QFETCH(ApiAnswer, answer);
    TestApp app;
    app.api.on(orderLogsPath, answer);
    OpenedPage<DeliveryDetailController> page(app, Page::DeliveryDetail, logOrder(9));
    DeliveryDetailController &controller = page.controller;
    QVERIFY(app.api.waitFor(orderLogsPath));
    // Waits until the answer has been handled, so the overlay and rows are checked after it rather
    // than while the request is pending.
    QVERIFY(app.waitAnswered(orderLogsPath));
    QVERIFY(!app.commonUtil.loadingVisible());
    QVERIFY(controller.logRows().isEmpty());
    // One call in total: nothing is retried after a failed or empty answer.
    QCOMPARE(app.api.count(), 1);
}

STATION_TEST_MAIN(TstDeliveryDetailController)
#include "tst_delivery_detail_controller.moc"
