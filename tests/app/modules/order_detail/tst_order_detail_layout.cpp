/*
 * Checks, without a window, what OrderDetailLayout::rows produces for order-detail JSON answers,
 * and how OrderDetailController collapses goods and copies text. Each answer is parsed into both a
 * TaskModel and an OrderDetail, and describe flattens the resulting items into strings, so a whole
 * page can be compared as one QStringList. Table-driven slots feed small answers to check which
 * rows appear or stay absent, who fills the take and finish tails, and how goods lines render
 * before and after toggleGoods. The goods and copy checks build a TestApp so the controller runs
 * with app wiring, and copy reads the system clipboard and the app's toasts.
 */
#include "app/modules/order_detail/controllers/order_detail_controller.h"
#include "app/modules/order_detail/controllers/order_detail_layout.h"
#include "app/utils/date_util.h"
#include "support/opened_page.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// QJsonDocument::fromJson gives a null document on malformed input, so a broken fixture here turns
// into an empty answer rather than a parse failure.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// One line per item, as a reader of the page would list it: "label=value"
// for rows (with "|tail" and ">number" when there is one), "[title]" for
// headers, "caption", "photos:N", "gap" and so on.
QStringList describe(const QList<OrderDetailLayout::Item> &items)
{
    QStringList out;
    for (const OrderDetailLayout::Item &item : items) {
        // Gap items add no line, so spacing changes never affect these comparisons; every other
        // kind adds exactly one line.
        switch (item.kind) {
        case OrderDetailItemKind::Row: {
            QString line = item.label + u'=' + item.value;
            // The tail and the call part are appended independently: "上报=<time>|孙七>孙七@135" has
            // both, while "上报=<time>|周八" has a tail but no call number.
            if (item.tail.isValid())
                line += u'|' + item.tail.toString();
            if (item.callNumber.isValid())
                line += u'>' + item.callName.toString() + u'@' + item.callNumber.toString();
            out << line;
            break;
        }
        case OrderDetailItemKind::Header: {
            // For example, a pickup exception with a long reason on an overflowing order would
            // read "[取货异常 外溢: reason (long)]", though in practice the overflow mark shows up on
            // the delivery header.
            QString line = u'[' + item.title;
            if (item.overflow)
                line += u" 外溢"_s;
            if (!item.content.isEmpty())
                line += u": "_s + item.content + (item.longContent ? u" (long)"_s : QString());
            out << line + u']';
            break;
        }
        case OrderDetailItemKind::Caption:
            out << item.text;
            break;
        case OrderDetailItemKind::Photos:
            out << u"photos:%1"_s.arg(item.images.size());
            break;
        case OrderDetailItemKind::Receiver:
            out << u"顾客="_s + item.name;
            break;
        case OrderDetailItemKind::LocationLink:
            out << u"locationLink"_s;
            break;
        case OrderDetailItemKind::Gap:
            break;
        }
    }
    return out;
}

// The same answer feeds both parsers, just as a page receives a list row and a detail that
// describe the same order.
QStringList rowsOf(const QJsonObject &answer)
{
    return describe(OrderDetailLayout::rows(TaskModel::fromJson(answer), OrderDetail::fromJson(answer)));
}

// Expected times go through the app's own formatter, so the tests follow whatever
// DateUtil::formatSeconds prints instead of hard-coding a date string.
QString shownTime(qint64 seconds)
{
    return DateUtil::formatSeconds(seconds);
}

} // namespace

// What the detail shows for an answer, item by item.
class TstOrderDetailLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullOrder();
    void rowsByAnswer_data();
    void rowsByAnswer();
    void stepTails_data();
    void stepTails();
    void goods_data();
    void goods();
    void copy();
};

void TstOrderDetailLayout::fullOrder()
{
    // originTypeName "mall" selects extension.mall, which supplies the two planned times:
    // 1700000010 becomes 最晚出发 and 1700000020 becomes 最晚到站. Category 1 is the pickup exception, and
    // category 2 is the delivery exception.
    const QJsonObject answer = parse(R"({
        "id": 1001, "serial": "SN1", "remark": "放门口", "receiverName": "张三", "receiverMobile": "139",
        "community": "望京花园", "stationName": "望京站", "planFinishTime": 1700000000,
        "scheduleTime": 1700000100, "takeTime": 1700000200, "loadTime": 1700000300, "relayTime": 1700000400,
        "orderFinishTime": 1700000500, "taskStatus": 3, "signedType": 2,
        "riderName": "李四", "riderMobile": "138", "loaderName": "王五", "loaderMobile": "137",
        "butlerName": "赵六", "butlerMobile": "136",
        "orderLocation": {"lat": 1, "lng": 2},
        "originTypeName": "mall", "extension": {"mall": {"plannedLeaveTime": 1700000010, "plannedArriveTime": 1700000020}},
        "abnormalList": [
            {"abnormalCategory": 1, "abnormalReason": "货品破损", "imageList": ["http://h/1.png", "http://h/2.png"],
             "updateTime": 1700000600, "userName": "孙七", "userMobile": "135"},
            {"abnormalCategory": 2, "abnormalReason": "无人", "updateTime": 1700000700, "userName": "周八"}
        ],
        "signedImageList": ["http://h/3.png"]
    })");
    // Order matters here because the whole list is compared at once. The rider appears in both 取货
    // and 实际送达, and signedType 2 reads as 家人/邻居代收.
    const QStringList expected{
        u"locationLink"_s,
        u"顾客=张三"_s,
        u"单号=SN1"_s,
        u"备注=放门口"_s,
        u"社区=望京花园"_s,
        u"站点=望京站"_s,
        u"预计="_s + shownTime(1700000000),
        u"最晚出发="_s + shownTime(1700000010),
        u"最晚到站="_s + shownTime(1700000020),
        u"分单="_s + shownTime(1700000100),
        u"[取货异常: 货品破损]"_s,
        u"订单截图、现场照片"_s,
        u"photos:2"_s,
        u"上报="_s + shownTime(1700000600) + u"|孙七>孙七@135"_s,
        u"[妥投异常: 无人]"_s,
        // A reporter without a number is shown and not called.
        u"上报="_s + shownTime(1700000700) + u"|周八"_s,
        u"[配送信息]"_s,
        u"取货="_s + shownTime(1700000200) + u"|李四>李四@138"_s,
        u"装货="_s + shownTime(1700000300) + u"|王五>王五@137"_s,
        u"接力="_s + shownTime(1700000400) + u"|赵六>赵六@136"_s,
        u"实际送达="_s + shownTime(1700000500) + u"|李四>李四@138"_s,
        u"签收对象=家人/邻居代收"_s,
        u"货品照片凭证"_s,
        u"photos:1"_s,
    };
    QCOMPARE(rowsOf(answer), expected);
}

void TstOrderDetailLayout::rowsByAnswer_data()
{
    // present holds exact lines that must appear. absent holds prefixes that no line may start
    // with.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("bare answer: receiver, number, remark and the delivery header")
        << QByteArray(R"({"id": 1})") << QStringList{u"顾客="_s, u"单号="_s, u"备注="_s, u"[配送信息]"_s}
        << QStringList{u"locationLink"_s, u"货品照片凭证"_s};
    QTest::newRow("box order has no planned time")
        << QByteArray(R"({"originType": 1010, "planFinishTime": 1700000000})") << QStringList()
        << QStringList{u"预计="_s + shownTime(1700000000)};
    QTest::newRow("cancelled order shows its cancel time")
        << QByteArray(R"({"isCanceled": true, "orderFinishTime": 1700000000})")
        << QStringList{u"取消时间="_s + shownTime(1700000000)}
        << QStringList{u"实际送达="_s + shownTime(1700000000)};
    QTest::newRow("status 22 overflows") << QByteArray(R"({"taskStatus": 22})")
                                         << QStringList{u"[配送信息 外溢]"_s} << QStringList{u"[配送信息]"_s};
    QTest::newRow("status 15 does not") << QByteArray(R"({"taskStatus": 15})") << QStringList{u"[配送信息]"_s}
                                        << QStringList{u"[配送信息 外溢]"_s};
    // Ten characters is the longest reason still treated as short, and the next row shows eleven
    // marked "(long)". This row also checks that with no images, no photo caption is drawn.
    QTest::newRow("reason of 10 characters is short")
        << QByteArray(
               R"({"abnormalList": [{"abnormalCategory": 1, "abnormalReason": "一二三四五六七八九十"}]})")
        << QStringList{u"[取货异常: 一二三四五六七八九十]"_s} << QStringList{u"订单截图、现场照片"_s};
    QTest::newRow("reason of 11 characters is long")
        << QByteArray(
               R"({"abnormalList": [{"abnormalCategory": 2, "abnormalReason": "一二三四五六七八九十一"}]})")
        << QStringList{u"[妥投异常: 一二三四五六七八九十一 (long)]"_s} << QStringList();
    QTest::newRow("report without a category is a delivery exception")
        << QByteArray(R"({"abnormalList": [{"abnormalReason": "x"}]})") << QStringList{u"[妥投异常: x]"_s}
        << QStringList();
    // An empty list draws neither exception header nor the photo caption. A missing list would go
    // through the same check.
    QTest::newRow("empty abnormal list, no block")
        << QByteArray(R"({"abnormalList": []})") << QStringList()
        << QStringList{u"[取货异常]"_s, u"[妥投异常]"_s, u"订单截图、现场照片"_s};
    QTest::newRow("unknown sign-off type shows no row")
        << QByteArray(R"({"signedType": 9})") << QStringList() << QStringList{u"签收对象="_s};
}

void TstOrderDetailLayout::rowsByAnswer()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QStringList rows = rowsOf(QJsonDocument::fromJson(json).object());
    // The failure message prints the whole row list, so a mismatch shows what was drawn instead.
    for (const QString &row : present)
        QVERIFY2(rows.contains(row), qPrintable(row + u" missing from "_s + rows.join(u", "_s)));
    for (const QString &row : absent) {
        // startsWith lets a bare label such as "签收对象=" rule out that row whatever its value.
        for (const QString &shown : rows)
            QVERIFY2(!shown.startsWith(row), qPrintable(shown));
    }
    // filter matches substrings, so "[配送信息 外溢]" also counts. The single-header check is skipped
    // only for the overflow case, which lists "[配送信息]" as absent.
    if (!absent.contains(u"[配送信息]"_s))
        QVERIFY(rows.filter(u"配送信息"_s).size() == 1);
}

void TstOrderDetailLayout::stepTails_data()
{
    // people is a JSON fragment of names and numbers. take and finish are the expected tails that
    // follow each time, and an empty string means the row ends right after its time.
    QTest::addColumn<QByteArray>("people");
    QTest::addColumn<QString>("take");
    QTest::addColumn<QString>("finish");

    QTest::newRow("rider does both")
        << QByteArray(R"("riderName": "骑", "riderMobile": "1", "loaderName": "装", "loaderMobile": "2",
                        "butlerName": "管", "butlerMobile": "3")")
        << u"|骑>骑@1"_s << u"|骑>骑@1"_s;
    QTest::newRow("no rider: the loader takes, the butler delivers")
        << QByteArray(R"("loaderName": "装", "loaderMobile": "2", "butlerName": "管", "butlerMobile": "3")")
        << u"|装>装@2"_s << u"|管>管@3"_s;
    // Never the rider's name with another person's number.
    QTest::newRow("rider without a number is not called")
        << QByteArray(R"("riderName": "骑", "loaderName": "装", "loaderMobile": "2", "butlerMobile": "3")")
        << u"|骑"_s << u"|骑"_s;
    QTest::newRow("nobody's number: shown, not called")
        << QByteArray(R"("loaderName": "装", "butlerName": "管")") << u"|装"_s << u"|管"_s;
    // A number without a name adds no tail: both rows end after the time.
    QTest::newRow("nobody at all: no tail") << QByteArray(R"("riderMobile": "1")") << QString() << QString();
}

void TstOrderDetailLayout::stepTails()
{
    QFETCH(QByteArray, people);
    QFETCH(QString, take);
    QFETCH(QString, finish);
    const QJsonObject answer =
        QJsonDocument::fromJson("{\"takeTime\": 1700000000, \"orderFinishTime\": 1700000100, " + people + "}")
            .object();
    const QStringList rows = rowsOf(answer);
    QVERIFY(rows.contains(u"取货="_s + shownTime(1700000000) + take));
    QVERIFY(rows.contains(u"实际送达="_s + shownTime(1700000100) + finish));
}

void TstOrderDetailLayout::goods_data()
{
    // collapsed and expanded are the "name amount" lines before and after one toggle. The toggle
    // texts are empty when no toggle is offered.
    QTest::addColumn<QByteArray>("cargo");
    QTest::addColumn<QStringList>("collapsed");
    QTest::addColumn<QString>("collapsedToggle");
    QTest::addColumn<QStringList>("expanded");
    QTest::addColumn<QString>("expandedToggle");

    QTest::newRow("one line, no toggle")
        << QByteArray(R"([{"cargoName": "苹果", "cargoNum": 2, "cargoUnit": "斤"}])")
        << QStringList{u"苹果 x2 斤"_s} << QString() << QStringList{u"苹果 x2 斤"_s} << QString();
    // Collapsed, only the first line shows, and the toggle counts the rest: 3 lines − 1 shown =
    // "还有2种商品".
    QTest::newRow("three lines") << QByteArray(R"([{"cargoName": "苹果", "cargoNum": 2, "cargoUnit": "斤"},
                         {"cargoName": "牛奶", "cargoUnit": "盒"}, {"cargoNum": 3}])")
                                 << QStringList{u"苹果 x2 斤"_s}
                                 << u"还有2种商品"_s
                                 // A missing count reads 1; a line without a name still draws.
                                 << QStringList{u"苹果 x2 斤"_s, u"牛奶 x1 盒"_s, u" x3 "_s} << u"收起"_s;
    QTest::newRow("no goods") << QByteArray("[]") << QStringList() << QString() << QStringList() << QString();
}

void TstOrderDetailLayout::goods()
{
    QFETCH(QByteArray, cargo);
    QFETCH(QStringList, collapsed);
    QFETCH(QString, collapsedToggle);
    QFETCH(QStringList, expanded);
    QFETCH(QString, expandedToggle);

    TestApp app;
    const QByteArray json = "{\"id\": 1, \"cargoList\": " + cargo + "}";
    const QJsonObject answer = QJsonDocument::fromJson(json).object();
    // The page gets its orderDetail as a plain variant map of the answer, not as an OrderDetail
    // value.
    OpenedPage<OrderDetailController> page(
        app, Page::OrderDetail,
        {{u"taskModel"_s, QVariant::fromValue(TaskModel::fromJson(answer))},
         {u"orderDetail"_s, answer.toVariantMap()}});
    OrderDetailController &controller = page.controller;
    const auto lines = [&controller] {
        QStringList out;
        for (const OrderDetailLayout::GoodsLine &line : controller.goodsLines())
            out << line.name + u' ' + line.amount;
        return out;
    };
    // Every page starts collapsed, including pages with one line or no goods at all.
    QVERIFY(controller.goodsCollapsed());
    QCOMPARE(lines(), collapsed);
    QCOMPARE(controller.goodsToggleText(), collapsedToggle);
    // Every row expects exactly one goodsChanged per toggle, even when the visible lines stay the
    // same.
    QSignalSpy changed(&controller, &OrderDetailController::goodsChanged);
    controller.toggleGoods();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(lines(), expanded);
    QCOMPARE(controller.goodsToggleText(), expandedToggle);
}

void TstOrderDetailLayout::copy()
{
    TestApp app;
    // Wiring the controller into the TestApp is what lets the toast checks below read app.toasts.
    OrderDetailController controller;
    app.wire(controller);
    // Seeding the clipboard makes any write visible, including a write of an empty string.
    QGuiApplication::clipboard()->setText(u"before"_s);
    // No serial: nothing to copy, nothing said.
    controller.copyText(QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    QVERIFY(app.toasts.isEmpty());
    controller.copyText(u"SN1"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"SN1"_s);
    QCOMPARE(app.toasts, QStringList{u"拷贝成功"_s});
}

STATION_TEST_MAIN(TstOrderDetailLayout)
#include "tst_order_detail_layout.moc"
