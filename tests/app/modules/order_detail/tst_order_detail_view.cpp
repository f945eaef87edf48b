/*
 * Renders the order-detail page in a real StackWindow and checks what it draws and what its taps
 * open. Answers are built as JSON, turned into the taskModel and orderDetail page arguments by
 * argumentsOf, and pushed with navigator.to. The entry id it returns scopes every findIn lookup,
 * and controllerOf reaches the page's OrderDetailController through that entry's "controller"
 * property. Photo URLs point at the TestApp's ApiFixture, which serves kPng as image/png, so image
 * loading and request counts go through the fixture. Each test starts from offAll(MainTab) and
 * ends by checking that the window logged no warnings.
 */
#include "app/modules/order_detail/controllers/order_detail_controller.h"
#include "app/utils/order_detail_opener.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/scene_find.h"
#include "support/stack_handles.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// These bytes are served as the body of every photo route in fullDetail.
const QByteArray kPng = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR"
                                               "42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=");

// Every field the page draws, its photos on the fixture.
QJsonObject fullAnswer(const ApiFixture &api)
{
    // b is listed twice in the exception's images, so the grid has three photos with a duplicate.
    // c is the only sign-off photo.
    const QString a = api.url(u"/a.png"_s), b = api.url(u"/b.png"_s), c = api.url(u"/c.png"_s);
    QJsonObject answer = QJsonDocument::fromJson(R"({
        "id": 1001, "title": "#12 望京花园3号楼", "serial": "SN20231114001", "remark": "放门口，不用敲门",
        "taskType": 1, "originType": 1, "deliveryAddress": "望京花园3号楼2单元501",
        "receiverName": "张三", "receiverMobile": "13900000000", "community": "望京花园", "stationName": "望京站",
        "planFinishTime": 1700000000, "scheduleTime": 1699990000, "takeTime": 1699991000, "loadTime": 1699992000,
        "relayTime": 1699993000, "riderName": "李四", "riderMobile": "13800000002", "loaderName": "王五",
        "loaderMobile": "13800000003", "butlerName": "蜂鸟骑手 王师傅", "butlerMobile": "13800000004",
        "isAddressModifyAble": true, "taskStatus": 22, "signedType": 1,
        "deliveryLocation": {"lat": 39.99, "lng": 116.47}, "orderLocation": {"lat": 39.98, "lng": 116.46},
        "cargoList": [{"cargoName": "有机苹果", "cargoSpec": "500g", "cargoNum": 2, "cargoUnit": "袋"},
                      {"cargoName": "鲜牛奶", "cargoSpec": "1L", "cargoNum": 1, "cargoUnit": "盒"},
                      {"cargoName": "全麦面包", "cargoUnit": "个"}]
    })")
                             .object();
    // The exception list is added after parsing because its image URLs come from the fixture at
    // run time.
    answer.insert(u"abnormalList"_s,
                  QJsonArray{QJsonObject{{u"abnormalCategory"_s, 2},
                                         {u"abnormalReason"_s, u"收件人电话多次无人接听，已放门口"_s},
                                         {u"imageList"_s, QJsonArray{a, b, b}},
                                         {u"updateTime"_s, 1699995000},
                                         {u"userName"_s, u"李四"_s},
                                         {u"userMobile"_s, u"13800000002"_s}}});
    answer.insert(u"signedImageList"_s, QJsonArray{c});
    return answer;
}

// With originType 1010 and an extension.box block, the tests expect a packages chip, a 最晚出发 row,
// no 预计 row, hidden goods and no actions.
QJsonObject boxAnswer()
{
    return QJsonDocument::fromJson(R"({
        "id": 1081, "title": "箱单 #3", "serial": "BX1081", "taskType": 1, "taskStatus": 10, "originType": 1010,
        "cargoNum": 12, "cargoWeight": 8.5, "vehicleName": "WJ-A07", "planFinishTime": 1700000000,
        "originTypeName": "box", "extension": {"box": {"packageCount": 3, "orderCount": 12,
                                                         "plannedLeaveTime": 1699990000}}
    })")
        .object();
}

QVariantMap argumentsOf(const QJsonObject &answer)
{
    // cancelThird and showRepair are both true, so every action gated on the opener's flags can
    // appear. boxOrder checks that a box order still gets none.
    return {{u"taskModel"_s, QVariant::fromValue(TaskModel::fromJson(answer))},
            {u"orderDetail"_s, QVariant::fromValue(OrderDetail::fromJson(answer))},
            {u"cancelThird"_s, true},
            {u"showRepair"_s, true}};
}

OrderDetailController *controllerOf(StackWindow &stack, int id)
{
    // The entry item may not exist yet, which is why callers wrap this in QTRY.
    QQuickItem *page = stack.entryItem(id);
    return page ? qvariant_cast<OrderDetailController *>(page->property("controller")) : nullptr;
}

void savePng(QQuickWindow *window, const QString &name)
{
    // The screenshot is only saved next to the test binary for a person to look at. Nothing
    // compares it.
    window->grabWindow().save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

} // namespace

// The detail page drawn in the page stack: what it shows, what its taps open.
class TstOrderDetailView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullDetail();
    void boxOrder();
    void communityRowOnlyWithAName_data();
    void communityRowOnlyWithAName();
    void secondDetailShowsItsOwnOrder();
    void cardRedrawsWithTheLoadedOrder();
};

void TstOrderDetailView::fullDetail()
{
    TestApp app;
    app.api.on(u"/a.png"_s, ApiAnswer::raw(kPng, "image/png"));
    app.api.on(u"/b.png"_s, ApiAnswer::raw(kPng, "image/png"));
    app.api.on(u"/c.png"_s, ApiAnswer::raw(kPng, "image/png"));
    StackWindow stack(375, 1700);
    QVERIFY(stack.isReady());
    stack.navigator.offAll(Page::MainTab, {}, false);
    const QJsonObject answer = fullAnswer(app.api);
    // The returned id is the only handle to this entry. Later lookups use it, so they cannot match
    // items from the main tab underneath.
    const int id = stack.navigator.to(Page::OrderDetail, argumentsOf(answer));
    QTRY_VERIFY(stack.findIn(id, u"orderCard"_s));
    QVERIFY(stack.waitResting(id));
    QCOMPARE(stack.findIn(id, u"topBarTitle"_s)->property("text").toString(), u"订单详情"_s);

    // Collapsed goods: one line and the toggle; a tap shows all three.
    QTRY_VERIFY(stack.findIn(id, u"goodsLine0"_s));
    QVERIFY(!stack.findIn(id, u"goodsLine1"_s));
    QCOMPARE(stack.findIn(id, u"goodsToggleText"_s)->property("text").toString(), u"还有2种商品"_s);
    stack.tap(stack.findIn(id, u"goodsToggle"_s));
    QTRY_VERIFY(stack.findIn(id, u"goodsLine2"_s));
    QCOMPARE(stack.findIn(id, u"goodsToggleText"_s)->property("text").toString(), u"收起"_s);

    QCOMPARE(stack.findIn(id, u"row-单号"_s)->property("value").toString(), u"SN20231114001"_s);
    QVERIFY(stack.findIn(id, u"locationLink"_s));
    // taskStatus 22 marks the delivery block as overflowing, the same rule the layout test checks.
    QVERIFY(stack.findIn(id, u"overflowTag"_s));
    const QStringList buttons{u"action-CancelThirdAssign"_s, u"action-CorrectLocation"_s,
                              u"action-SelfPickFinish"_s};
    for (const QString &button : buttons)
        QVERIFY2(stack.findIn(id, button), qPrintable(button));
    // Status 22 is not one the dispatch button offers itself for.
    QVERIFY(!stack.findIn(id, u"action-DispatchOrder"_s));

    // The long reason is blue and opens in a dialog.
    QQuickItem *content = nullptr;
    // Header indices depend on the layout, so up to 40 are scanned. The first header whose
    // delivery property is false is the exception block's header.
    for (int i = 0; i < 40 && !content; ++i) {
        QQuickItem *header = stack.findIn(id, u"header%1"_s.arg(i));
        if (header && !header->property("delivery").toBool())
            content = stack.find(u"headerContent"_s, header);
    }
    QVERIFY(content);
    // The reason has more than ten characters, so it counts as long and is drawn in this link
    // color, which makes it tappable.
    QCOMPARE(content->property("color").value<QColor>(), QColor(0xFF0855F2));
    stack.tap(content);
    QTRY_COMPARE(stack.navigator.topPage(), u"ConfirmDialog"_s);
    // Confirming is what pops the dialog. The next check waits for the detail to be back on top.
    auto *dialog = handleOf<ConfirmDialogState>(stack.navigator);
    QCOMPARE(dialog->title(), u"妥投异常"_s);
    QCOMPARE(dialog->content(), u"收件人电话多次无人接听，已放门口"_s);
    dialog->confirm();
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::OrderDetail));

    // A name after a time takes the room the time leaves, and fades out only past it.
    QQuickItem *relayRow = stack.findIn(id, u"row-接力"_s);
    QQuickItem *relayTail = stack.find(u"tailText"_s, relayRow);
    QQuickItem *relayTime = stack.find(u"rowValue"_s, relayRow);
    QVERIFY(relayTail && relayTime);
    QCOMPARE(relayTail->property("text").toString(), u"蜂鸟骑手 王师傅"_s);
    // Both rectangles are mapped into the row's coordinates so their edges can be compared. The
    // name must start 8 to 9 px after the time ends, and the extra pixel allows for rounding.
    const QRectF time =
        relayTime->mapRectToItem(relayRow, QRectF(0, 0, relayTime->width(), relayTime->height()));
    const QRectF name =
        relayTail->mapRectToItem(relayRow, QRectF(0, 0, relayTail->width(), relayTail->height()));
    QVERIFY2(name.left() >= time.right() + 8 && name.left() <= time.right() + 9,
             qPrintable(u"time ends at %1, the name starts at %2"_s.arg(time.right()).arg(name.left())));

    // "复制" puts the order number on the clipboard.
    stack.tap(stack.find(u"copyChip"_s, stack.findIn(id, u"row-单号"_s)));
    QTRY_VERIFY(app.toasts.contains(u"拷贝成功"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"SN20231114001"_s);

    // The photos load, then the grab shows them; the third (listed twice) opens the viewer at the second.
    QTRY_VERIFY(app.api.count(u"/a.png"_s) >= 1 && app.api.count(u"/c.png"_s) >= 1);
    const auto photosShown = [&] {
        // Every QQuickImage whose parent is named "photo…" counts, across all grids. An empty
        // result counts as not shown, so the wait cannot pass before the grids exist.
        const QList<QQuickItem *> photos = Find::items(stack.entryItem(id), [](QQuickItem *item) {
            return item->inherits("QQuickImage") && item->parentItem() &&
                   item->parentItem()->objectName().startsWith(u"photo"_s);
        });
        return !photos.isEmpty() && std::all_of(photos.cbegin(), photos.cend(), [](QQuickItem *photo) {
            return photo->property("status").toInt() == 1; // Image.Ready
        });
    };
    QTRY_VERIFY(photosShown());
    // Goods were expanded earlier in this test, so this tap collapses them again before the
    // screenshot.
    stack.tap(stack.findIn(id, u"goodsToggle"_s));
    savePng(stack.window(), u"order_detail_full.png"_s);
    QQuickItem *third = nullptr;
    // Only the exception grid has a third photo, because the sign-off grid holds c alone. So the
    // first grid with a photo2 is that one.
    for (int i = 0; i < 40 && !third; ++i) {
        if (QQuickItem *grid = stack.findIn(id, u"photos%1"_s.arg(i)))
            third = stack.find(u"photo2"_s, grid);
    }
    QVERIFY(third);
    stack.tap(third);
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::SlidePhoto));
    // The images are [a, b, b] and the tapped photo is the third, yet the viewer opens at 1: the
    // first position of b's URL.
    QCOMPARE(stack.navigator.top()->arguments.value(u"index"_s).toInt(), 1);
    QCOMPARE(stack.navigator.top()->arguments.value(u"images"_s).toStringList().size(), 3);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstOrderDetailView::boxOrder()
{
    TestApp app;
    StackWindow stack(375, 900);
    stack.navigator.offAll(Page::MainTab, {}, false);
    const int id = stack.navigator.to(Page::OrderDetail, argumentsOf(boxAnswer()));
    QTRY_VERIFY(stack.findIn(id, u"orderCard"_s));
    QVERIFY(stack.waitResting(id));
    QTRY_VERIFY(stack.findIn(id, u"boxPackagesChip"_s));
    QCOMPARE(stack.find(u"chipText"_s, stack.findIn(id, u"boxPackagesChip"_s))->property("text").toString(),
             u"包裹 3箱 12单"_s);
    QVERIFY(stack.findIn(id, u"boxVehicleChip"_s));
    // The box order has a planFinishTime, but no 预计 row is drawn. 最晚出发 comes from
    // extension.box.plannedLeaveTime.
    QVERIFY(!stack.findIn(id, u"row-预计"_s));
    QVERIFY(stack.findIn(id, u"row-最晚出发"_s));
    // The goods section exists but is hidden, since a box order carries counts rather than a cargo
    // list.
    QVERIFY(!stack.findIn(id, u"goods"_s)->isVisible());
    // No action at all for a box order, even with the opener's flags.
    QCOMPARE(
        qvariant_cast<OrderDetailController *>(stack.entryItem(id)->property("controller"))->actions().size(),
        0);
    QVERIFY(!stack.findIn(id, u"action-CancelThirdAssign"_s));
    QVERIFY(stack.waitResting(id));
    savePng(stack.window(), u"order_detail_box.png"_s);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstOrderDetailView::communityRowOnlyWithAName_data()
{
    QTest::addColumn<QJsonValue>("community");
    QTest::newRow("named") << QJsonValue(u"望京花园"_s);
    QTest::newRow("empty name") << QJsonValue(u""_s);
    // Undefined means the key is never inserted, so the answer has no community field at all.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
}

void TstOrderDetailView::communityRowOnlyWithAName()
{
    QFETCH(QJsonValue, community);
    TestApp app;
    StackWindow stack(375, 900);
    stack.navigator.offAll(Page::MainTab, {}, false);
    QJsonObject answer = boxAnswer();
    // Starting from boxAnswer, originType is set to 1 as in fullAnswer and extension is dropped,
    // so only the community field varies between rows.
    answer.insert(u"originType"_s, 1);
    answer.remove(u"extension"_s);
    if (!community.isUndefined())
        answer.insert(u"community"_s, community);
    const int id = stack.navigator.to(Page::OrderDetail, argumentsOf(answer));
    QTRY_VERIFY(stack.findIn(id, u"row-单号"_s));
    QQuickItem *row = stack.findIn(id, u"row-社区"_s);
    // toString of an undefined value is empty, so "absent" and "empty name" share this branch. The
    // row may be either missing or hidden.
    if (community.toString().isEmpty()) {
        QVERIFY(!row || !row->isVisible());
    } else {
        QVERIFY(row && row->isVisible());
        QCOMPARE(row->property("value").toString(), community.toString());
    }
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

// A push (or a map marker) opens a detail over a detail without removing its controller.
void TstOrderDetailView::secondDetailShowsItsOwnOrder()
{
    TestApp app;
    StackWindow stack;
    stack.navigator.offAll(Page::MainTab, {}, false);
    const int first = stack.navigator.to(Page::OrderDetail, argumentsOf(boxAnswer()));
    // The second page is pushed only after the first controller has started, so both controllers
    // are fully set up when compared.
    QTRY_VERIFY(controllerOf(stack, first));
    QTRY_VERIFY(controllerOf(stack, first)->isStarted());
    QJsonObject other = boxAnswer();
    other.insert(u"id"_s, 1002);
    other.insert(u"originType"_s, 1);
    const int second = stack.navigator.to(
        Page::OrderDetail, {{u"taskModel"_s, QVariant::fromValue(TaskModel::fromJson(other))},
                            {u"orderDetail"_s, QVariant::fromValue(OrderDetail::fromJson(other))}});
    QTRY_VERIFY(controllerOf(stack, second));
    QVERIFY(controllerOf(stack, second) != controllerOf(stack, first));
    // Each controller keeps the model it was opened with, 1002 above and 1081 below.
    QCOMPARE(controllerOf(stack, second)->taskModel().id, 1002);
    QCOMPARE(controllerOf(stack, first)->taskModel().id, 1081);
    // The container resolves the name to the most recently pushed controller, while the first one
    // stays alive under it.
    QCOMPARE(stack.container.find(u"OrderDetailController"_s),
             static_cast<QObject *>(controllerOf(stack, second)));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

// The card shows the order the page holds: the row it was opened with, then
// the order a detail answer brings.
void TstOrderDetailView::cardRedrawsWithTheLoadedOrder()
{
    TestApp app;
    // The answer for the detail path has a new title and times but no cargo fields, which is why
    // the goods chip disappears after loading.
    app.api.ok(OrderDetailOpener::path, {{u"id"_s, 1001},
                                         {u"title"_s, u"#12 新标题"_s},
                                         {u"planFinishTime"_s, 1700000000},
                                         {u"orderFinishTime"_s, 1700000030},
                                         {u"deliveryType"_s, 0},
                                         {u"riderName"_s, u"李四"_s}});
    StackWindow stack;
    stack.navigator.offAll(Page::MainTab, {}, false);
    TaskModel row;
    row.id = 1001;
    row.title = u"旧标题"_s;
    row.cargoNum = 2;
    row.cargoWeight = 1.5;
    // An empty OrderDetail leaves the TaskModel row as the card's only source until the detail
    // loads.
    const int id =
        stack.navigator.to(Page::OrderDetail, {{u"taskModel"_s, QVariant::fromValue(row)},
                                               {u"orderDetail"_s, QVariant::fromValue(OrderDetail())}});
    QTRY_VERIFY(stack.findIn(id, u"orderCard"_s));
    QVERIFY(stack.waitResting(id));
    const auto shown = [&stack, id](const QString &name) {
        return stack.find(name, stack.findIn(id, u"orderCard"_s));
    };
    QCOMPARE(shown(u"title"_s)->property("text").toString(), u"旧标题"_s);
    // The row's cargoNum and cargoWeight are what make the goods chip appear. There is no finish
    // time before loading.
    QVERIFY(shown(u"goodsChip"_s));
    QVERIFY(!shown(u"finishTime"_s));

    // The card redraws only after the fixture answers this request, so the checks below wait for
    // it.
    controllerOf(stack, id)->getDetailData();
    QTRY_COMPARE(shown(u"title"_s)->property("text").toString(), u"#12 新标题"_s);
    QTRY_VERIFY(!shown(u"goodsChip"_s));
    // 1700000030 − 1700000000 = 30 seconds past the planned time, shown as 超时30秒.
    QCOMPARE(shown(u"finishTime"_s)->property("text").toString(), u"超时30秒"_s);
    QCOMPARE(stack.find(u"chipText"_s, shown(u"riderChip"_s))->property("text").toString(), u"骑手 李四"_s);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstOrderDetailView)
#include "tst_order_detail_view.moc"
