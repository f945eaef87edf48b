#include "app/data/models/task_model.h"
#include "app/widgets/widget_test_host.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The order detail in the whole app against the stand-in: it loads, shows a
// photo in the viewer through the image cache, and completes a self pick-up.
namespace {

// Scrolls the detail so that `item` is on screen, as a user would.
void reveal(Flow &flow, QQuickItem *item)
{
    QQuickItem *list = flow.find(u"detailList"_s);
    auto *content = list->property("contentItem").value<QQuickItem *>();
    const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal most = std::max(0.0, list->property("contentHeight").toReal() - list->height());
    list->setProperty("contentY", std::clamp(top - 100, 0.0, most));
    flow.nextFrame();
}

} // namespace

class TstOrderDetailFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void photoThenSelfPickUp();
};

void TstOrderDetailFlow::photoThenSelfPickUp()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // The board opens a card this way (its pending tab offers the self pick-up);
    // here the stand-in's sample order 1001 stands in for the tapped card.
    TaskModel card;
    card.id = 1001;
    card.title = u"#1001"_s;
    std::optional<QVariant> result;
    flow.app->navigator.to(Page::OrderDetail,
                           {{u"taskModel"_s, QVariant::fromValue(card)}, {u"showRepair"_s, true}},
                           [&result](const QVariant &value) { result = value; });
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));

    // The detail loads: the order number and its pick-up exception's photos.
    QTRY_VERIFY(flow.restingTop());
    QTRY_VERIFY(!flow.textOf(u"rowValue"_s).isEmpty());
    QQuickItem *photo = nullptr;
    QTRY_VERIFY((photo = flow.find(u"photo1"_s)) != nullptr);
    const QJsonObject requests = flow.standin.get(u"/standin/requests"_s).toObject();
    QCOMPARE(requests.value(u"POST /order/detail"_s).toInt(), 1);

    reveal(flow, photo);
    flow.tapItem(photo);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SlidePhoto));
    const QStringList images = flow.app->navigator.top()->arguments.value(u"images"_s).toStringList();
    QCOMPARE(images.size(), 2);
    QCOMPARE(flow.app->navigator.top()->arguments.value(u"index"_s).toInt(), 1);
    // The grid and the viewer fetched it through the app's image cache.
    QTRY_VERIFY(flow.app->imageCache.contains(QUrl(images.at(1))));
    QVERIFY(flow.tap(u"closeButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OrderDetail));

    QTRY_VERIFY(flow.restingTop() && flow.find(u"action-selfPickFinish"_s));
    reveal(flow, flow.find(u"action-selfPickFinish"_s));
    QVERIFY(flow.tap(u"action-selfPickFinish"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(flow.textOf(u"confirmDialogText"_s), u"确认商品已经被用户自提?"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_VERIFY(flow.toasts.contains(u"操作完成"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(result);
    QCOMPARE(*result, QVariant(true));
    QTest::qWait(100); // a time under test: the closed detail loads nothing within it
    const QJsonObject after = flow.standin.get(u"/standin/requests"_s).toObject();
    QCOMPARE(after.value(u"POST /order/self_taken"_s).toInt(), 1);
    // Closing the detail loads nothing again.
    QCOMPARE(after.value(u"POST /order/detail"_s).toInt(), 1);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    flow.app->socketIoService.disconnect();
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstOrderDetailFlow)
#include "tst_order_detail_flow.moc"
