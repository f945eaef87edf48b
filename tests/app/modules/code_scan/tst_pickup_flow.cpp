#include "app/modules/code_scan/controllers/code_scan_controller.h"
#include "app/modules/offline_qrcode/controllers/offline_qrcode_controller.h"
#include "platform/scanner/barcode_decoder.h"
#include "platform/scanner/barcode_scanner.h"
#include "app/data/models/task_model.h"
#include "app/widgets/task_list_model.h"
#include "support/barcode_images.h"
#include "support/board_flow.h"
#include "support/flow.h"
#include "support/message_log.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QQuickItemGrabResult>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Serials of the stand-in's live orders waiting for their rider's pickup.
QStringList pickupWaitingSerials(StandinServer &standin)
{
    QStringList serials;
    for (const QJsonValue &order : standin.get(u"/standin/orders"_s)[u"live"_s].toArray()) {
        if (order[u"taskStatus"_s].toInt() == 1)
            serials << order[u"serial"_s].toString();
    }
    return serials;
}

QJsonValue standinData(const QString &name)
{
    QFile file(QStringLiteral(STANDIN_DIR "/data/") + name + u".json"_s);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonValue();
}

// Every value of the stand-in's sample data under one of `keys`, at any depth.
void collect(const QJsonValue &value, const QStringList &keys, QStringList &found)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collect(item, keys, found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (keys.contains(it.key()) && it.value().isString() && !it.value().toString().isEmpty())
                found << it.value().toString();
            collect(it.value(), keys, found);
        }
    }
}

int pickupStatusOf(StandinServer &standin, const QString &serial)
{
    for (const QJsonValue &order : standin.get(u"/standin/orders"_s)[u"live"_s].toArray()) {
        if (order[u"serial"_s].toString() == serial)
            return order[u"taskStatus"_s].toInt();
    }
    return -1;
}

} // namespace

// A station manager hands orders over by barcode and by code, then shows a
// cabinet the offline code: the whole page stack against the stand-in.
class TstPickupFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickupByBarcodeThenByCode();
    void offlineCabinetCode();
    void productionConsoleHoldsNoContent();
};

void TstPickupFlow::pickupByBarcodeThenByCode()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    const QStringList serials = pickupWaitingSerials(flow.standin);
    QVERIFY(serials.size() >= 2);

    // The board of the orders waiting for their rider, then its scan icon.
    RealTimeOrdersController *board = BoardFlow::open(flow, u"cell-骑手订单-待取货"_s);
    QVERIFY(board);
    QTRY_VERIFY(board->currentList()->count() > 0);
    const auto listed = [board] {
        QStringList serials;
        for (const TaskModel &task : board->currentList()->tasks())
            serials << task.serial.value_or(QString());
        return serials;
    };
    QVERIFY(listed().contains(serials[0]) && listed().contains(serials[1]));
    const PageResults scanned(flow.app->navigator, Page::CodeScan);
    QVERIFY(flow.tap(u"scanIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::CodeScan));
    QTRY_VERIFY(flow.restingTop());
    auto *controller = flow.app->container.find<CodeScanController>();
    QVERIFY(controller);
    // Shop 11 packs: both tabs, pickup chosen.
    QTRY_VERIFY(controller->isPackagedEnable());
    QVERIFY(flow.find(u"modeTab1"_s));

    // A receipt's barcode in the middle of the camera's picture.
    BarcodeScanner *scanner = controller->scanner();
    QTRY_VERIFY(!scanner->viewSize().isEmpty());
    const QSize view = scanner->viewSize().toSize();
    scanner->processImage(BarcodeImages::scene(view, BarcodeImages::code128(serials[0]),
                                               QPointF(view.width() / 2.0, view.height() / 2.0)));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_COMPARE(flow.textOf(u"confirmDialogText"_s), u"取货成功"_s);
    QCOMPARE(pickupStatusOf(flow.standin, serials[0]), 2);
    QVERIFY(flow.tap(u"confirmDialogCancel"_s)); // 继续扫码
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::CodeScan));
    QVERIFY(controller->isReady());

    // The camera cannot read the next one: its last six digits on the code page.
    QVERIFY(flow.tap(u"moreAction"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"CommonSheet"_s);
    QVERIFY(flow.tap(u"commonSheetRow-0"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::CodeTake));
    QCOMPARE(flow.app->navigator.top()->arguments.value(u"modeIndex"_s), QVariant(0));
    QTRY_COMPARE(flow.textOf(u"codeTakeTitle"_s), u"手动输入/取货"_s);
    for (const QChar digit : serials[1].right(6))
        QVERIFY(flow.tap(u"key"_s + digit));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(pickupStatusOf(flow.standin, serials[1]), 2);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s)); // 返回
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders, Page::CodeScan}));

    // Back: the scan page closes to the board, which hears of it and loads its tab again: both
    // orders have left it.
    QVERIFY(scanned.results.isEmpty());
    QVERIFY(flow.tap(u"backArrow"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders}));
    QCOMPARE(scanned.results.size(), 1);
    QTRY_VERIFY(!listed().contains(serials[0]) && !listed().contains(serials[1]));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

void TstPickupFlow::offlineCabinetCode()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    QVERIFY(flow.tap(u"qrIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::OfflineQrcode));
    QTRY_VERIFY(flow.restingTop());
    auto *controller = flow.app->container.find<OfflineQrcodeController>();
    QVERIFY(controller);
    controller->setCabinetValue(u"123456"_s);

    // Box 12 typed over the "1" the page opens with.
    QVERIFY(flow.tap(u"boxNumberField"_s));
    QTest::keyClick(flow.window(), Qt::Key_End);
    QTest::keyClick(flow.window(), Qt::Key_Backspace);
    flow.type(u"12"_s);
    QTRY_COMPARE(flow.textOf(u"qrCaption"_s), u"12号货箱开箱码"_s);
    QVERIFY(flow.tap(u"generateButton"_s));

    QQuickItem *code = flow.find(u"offlineQrCode"_s);
    QTRY_VERIFY(code && code->isVisible());
    QSharedPointer<QQuickItemGrabResult> grab = code->grabToImage();
    QTRY_VERIFY(!grab->image().isNull());
    const QList<ScannedCode> read = BarcodeDecoder::decode(grab->image());
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().rawText(),
             OfflineQrcodeController::dayCodeFor(QDateTime::currentMSecsSinceEpoch(), u"123456"_s) + u"11"_s);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    QVERIFY(flow.settle());
}

// A production build's console through a sign-in and a pickup by code, the
// whole page stack against the stand-in: each request's path, status and
// time, and nothing a request sent or got back.
void TstPickupFlow::productionConsoleHoldsNoContent()
{
    QLoggingCategory::setFilterRules(u"station.*.info=true"_s);
    MessageLog log;
    Flow flow;
    PackageInfo production = flow.app->userService.packageInfo();
    production.packageName = u"com.station.master"_s;
    flow.app->userService.setPackageInfo(production);
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(!flow.app->userService.isDev());
    const QStringList serials = pickupWaitingSerials(flow.standin);
    QVERIFY(!serials.isEmpty());

    // The code page, as the scan page's menu opens it, and the serial's last six digits.
    QVERIFY(BoardFlow::open(flow, u"cell-骑手订单-待取货"_s));
    QVERIFY(flow.tap(u"scanIcon"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::CodeScan));
    QVERIFY(flow.tap(u"moreAction"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"CommonSheet"_s);
    QVERIFY(flow.tap(u"commonSheetRow-0"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::CodeTake));
    for (const QChar digit : serials.first().right(6))
        QVERIFY(flow.tap(u"key"_s + digit));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_COMPARE(flow.textOf(u"confirmDialogText"_s), u"取货成功"_s);

    // The pages that name one order in their console lines.
    flow.app->navigator.to(Page::SelectButler, {{u"model"_s, QVariantMap{{u"id"_s, 987654}}}});
    flow.app->navigator.to(Page::DispatcherSelect, {{u"model"_s, QVariantMap{{u"id"_s, 987655}}}});
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::DispatcherSelect));
    const std::optional<QString> pushId = flow.app->pushClient.registrationId();
    QVERIFY(pushId);
    // The live counters came, and so did the push id: their lines are there, without what they said.
    QTRY_VERIFY(log.lines().contains(u"order_count"_s));
    QVERIFY(log.lines().contains(u"push registration id received"_s));

    const QStringList lines = log.lines();
    const QString printed = lines.join(u'\n');
    QVERIFY2(lines.contains(QRegularExpression(uR"(^POST /login/login_with_verify_code 200 \d+ ms$)"_s)),
             qPrintable(printed));
    QVERIFY2(lines.contains(QRegularExpression(uR"(^POST /shop/manager/take_order 200 \d+ ms$)"_s)),
             qPrintable(printed));

    // The user's id, this phone's push id, an order's id, the counters.
    QStringList secrets{serials.first(),
                        serials.first().right(6),
                        u"standin-token-1001"_s,
                        *pushId,
                        u"uid 1001"_s,
                        u"987654"_s,
                        u"987655"_s,
                        u"order_count {"_s};
    collect(standinData(u"login"_s), {u"name"_s, u"mobile"_s, u"shopName"_s}, secrets);
    collect(standinData(u"staff"_s), {u"name"_s, u"mobile"_s}, secrets);
    collect(standinData(u"orders"_s),
            {u"receiverName"_s, u"receiverMobile"_s, u"riderName"_s, u"riderMobile"_s, u"userName"_s,
             u"userMobile"_s, u"deliveryAddress"_s},
            secrets);
    QVERIFY(secrets.size() > 20);
    for (const QString &secret : std::as_const(secrets))
        QVERIFY2(!printed.contains(secret), qPrintable(secret + u" in:\n"_s + printed));
    // The verification code, and any body or answer.
    QVERIFY2(!printed.contains(QRegularExpression(u"(?<!\\w)1234(?!\\w)"_s)), qPrintable(printed));
    for (const QString &mark : {u"---data"_s, u"response"_s})
        QVERIFY2(!printed.contains(mark), qPrintable(mark + u" in:\n"_s + printed));
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstPickupFlow)
#include "tst_pickup_flow.moc"
