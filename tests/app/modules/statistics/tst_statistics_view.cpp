#include "app/widgets/widget_test_host.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItemGrabResult>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Lookups go by object name, searched below the given item.
constexpr auto findItem = &Find::item;
} // namespace

// The dashboard drawn offscreen, fed by the stand-in server: its history and
// count paths, and its socket.io channel's "order_count".
class TstStatisticsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void liveCellsFollowTheSocket();
    void limitedUserSeesSixCells();

private:
    // Sets the API host, the vehicle flag, the sign-in and a navigator reset to the main tab, all
    // before the view is loaded so it is created with them.
    bool loadView(WidgetTestHost &host, TestApp &app, bool vehicles);
    QString numberOf(WidgetTestHost &host, const QString &cell);
    std::unique_ptr<StandinServer> m_standin;
};

void TstStatisticsView::initTestCase()
{
    // The uid and token match those loadView and the socket connection use.
    m_standin = std::make_unique<StandinServer>(
        QStringList{u"--uid"_s, u"7"_s, u"--token"_s, u"tok-7"_s, u"--no-ticker"_s});
    // A server that fails to start fails the whole class with its own error text.
    QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
}

void TstStatisticsView::cleanupTestCase()
{
    // Destroys the server after the last case.
    m_standin.reset();
}

bool TstStatisticsView::loadView(WidgetTestHost &host, TestApp &app, bool vehicles)
{
    app.env.setApiHost(m_standin->baseUrl());
    app.env.setVehicleEnabled(vehicles);
    app.signIn(7, u"tok-7"_s);
    app.navigator.offAll(Page::MainTab, {}, false);
    return host.load("StatisticsView { width: 390; height: 1300 }", {390, 1300});
}

// Returns marker strings instead of an empty result so a failing QTRY_COMPARE shows which lookup
// missed.
QString TstStatisticsView::numberOf(WidgetTestHost &host, const QString &cell)
{
    QQuickItem *item = findItem(host.root(), cell);
    if (!item)
        return u"<missing %1>"_s.arg(cell);
    QQuickItem *number = findItem(item, u"number"_s);
    return number ? number->property("text").toString() : u"<no number>"_s;
}

void TstStatisticsView::liveCellsFollowTheSocket()
{
    TestApp app;
    WidgetTestHost host;
    QVERIFY(loadView(host, app, true));
    // The stand-in's "/shop/order/count" first (its sample has pending 7).
    QTRY_COMPARE(numberOf(host, u"cell-待处理订单-台面订单"_s), u"7"_s);

    app.socketIoService.startCon(7, u"tok-7"_s);
    QTRY_VERIFY(app.socketIoService.socket() && app.socketIoService.socket()->isConnected());
    // The channel answers the app's greeting with its sample; ours comes after it.
    QTRY_VERIFY(m_standin->get(u"/standin/live"_s)[u"msgs"_s].toInt() >= 1);

    struct Expect
    {
        const char *cell;
        const char *key;
        qint64 count;
        QString text;
        OrderStatus status;
    };
    // Counts chosen for their formats: 999 stays "999", 1000 becomes "1.00k", 12345 becomes
    // "1.23w".
    const QList<Expect> cells{
        {"cell-待处理订单-仓内准备", "preparing", 1, u"1"_s, OrderStatus::innerPrepare},
        {"cell-待处理订单-台面订单", "pending", 2, u"2"_s, OrderStatus::pending},
        {"cell-待处理订单-配送异常", "abnormal", 3, u"3"_s, OrderStatus::abnormal},
        {"cell-待处理订单-定位异常", "abnormalAddress", 4, u"4"_s, OrderStatus::addressAbnormal},
        {"cell-无人车订单-待取货", "loader_taking", 999, u"999"_s, OrderStatus::preLoad},
        {"cell-无人车订单-待装车", "loading", 1000, u"1.00k"_s, OrderStatus::loading},
        {"cell-无人车订单-已装车", "loaded", 7, u"7"_s, OrderStatus::loaded},
        {"cell-无人车订单-在途中", "arriving", 8, u"8"_s, OrderStatus::arriving},
        {"cell-无人车订单-待接力", "arrived", 9, u"9"_s, OrderStatus::arrived},
        {"cell-无人车订单-接力中", "relaying", 10, u"10"_s, OrderStatus::relaying},
        {"cell-骑手订单-待取货", "taking", 11, u"11"_s, OrderStatus::taking},
        {"cell-骑手订单-配送中", "delivering", 12345, u"1.23w"_s, OrderStatus::delivering},
        {"cell-第三方订单-待接单", "externalCreated", 13, u"13"_s, OrderStatus::third_pending},
        {"cell-第三方订单-已接单", "externalAccepted", 14, u"14"_s, OrderStatus::third_assigned},
        {"cell-第三方订单-已到店", "externalArrived", 15, u"15"_s, OrderStatus::third_arrive_shop},
        {"cell-第三方订单-配送中", "externalDelivering", 16, u"16"_s, OrderStatus::third_delivering},
    };
    QJsonObject payload;
    for (const Expect &e : cells)
        payload.insert(QString::fromLatin1(e.key), e.count);
    m_standin->post(u"/standin/live/order_count"_s, QJsonDocument(payload).toJson(QJsonDocument::Compact));

    // The last cell is awaited first; since all counts arrive in one event, the other cells can
    // then be compared at once.
    QTRY_COMPARE(numberOf(host, u"cell-第三方订单-配送中"_s), u"16"_s);
    for (const Expect &e : cells)
        QCOMPARE(numberOf(host, QString::fromUtf8(e.cell)), e.text);

    // 999 is drawn large, 1000 small.
    auto sizeOf = [&host](const char *cell) {
        return findItem(findItem(host.root(), QString::fromUtf8(cell)), u"number"_s)
            ->property("font")
            .value<QFont>()
            .pixelSize();
    };
    // Three digits are drawn at 25 px, an abbreviated count at 16 px.
    QCOMPARE(sizeOf("cell-无人车订单-待取货"), 25);
    QCOMPARE(sizeOf("cell-无人车订单-待装车"), 16);

    // Each cell opens the board on its own status, titled by its block, from its box and from
    // its label alike.
    for (const Expect &e : cells) {
        QQuickItem *cell = findItem(host.root(), QString::fromUtf8(e.cell));
        // The number's parent box and the label are each clicked, so both must open the board.
        for (QQuickItem *part : {findItem(cell, u"number"_s)->parentItem(), findItem(cell, u"label"_s)}) {
            QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(part));
            QTRY_COMPARE(app.navigator.top()->page, viewOf(Page::RealTimeOrders));
            QCOMPARE(app.navigator.top()->arguments.value(u"status"_s).toInt(), statusCode(e.status));
            // The title is the middle section of the cell name, its block: "cell-A-B" gives "A".
            QCOMPARE(app.navigator.top()->arguments.value(u"title"_s).toString(),
                     QString::fromUtf8(e.cell).section(u'-', 1, 1));
            // Goes back before the next click so the top entry always comes from this click.
            app.navigator.back();
        }
    }

    // The stand-in's history counts reached the header.
    QTRY_VERIFY(findItem(host.root(), u"onTimeRate"_s)->property("text").toString().endsWith(u'%'));
    // The grab is saved next to the test binary and read back to prove a real image was written.
    const auto grab = host.root()->grabToImage();
    QVERIFY(grab);
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    QVERIFY(ready.wait());
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath(u"statistics_dashboard.png"_s);
    QVERIFY(grab->saveToFile(png));
    QVERIFY(!QImage(png).isNull());
    // No QML warnings were raised while drawing and clicking.
    QVERIFY(host.warnings().isEmpty());
    app.socketIoService.disconnect();
}

void TstStatisticsView::limitedUserSeesSixCells()
{
    TestApp app;
    WidgetTestHost host;
    // Vehicles off: the vehicle block and the QR icon must not show.
    QVERIFY(loadView(host, app, false));
    QTRY_COMPARE(numberOf(host, u"cell-待处理订单-台面订单"_s), u"7"_s);
    const qsizetype cells = Find::items(host.root(), [](QQuickItem *item) {
                                return item->objectName().startsWith(u"cell-"_s);
                            }).size();
    // Six cells remain; the vehicle pick-up cell is gone while the rider pick-up cell with the
    // same label stays.
    QCOMPARE(cells, 6);
    QVERIFY(!findItem(host.root(), u"cell-无人车订单-待取货"_s));
    QVERIFY(findItem(host.root(), u"cell-骑手订单-待取货"_s));
    QVERIFY(!findItem(host.root(), u"qrIcon"_s)->isVisible());
    QVERIFY(host.warnings().isEmpty());
}

STATION_TEST_MAIN(TstStatisticsView)
#include "tst_statistics_view.moc"
