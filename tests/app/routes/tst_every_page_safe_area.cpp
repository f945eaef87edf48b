#include "app/modules/statistics/controllers/statistics_controller.h"
#include "app/routes/app_pages.h"
#include "app/widgets/widget_test_host.h"
#include "platform/device/safe_area.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A notched phone held upright: the status bar and notch above, the home indicator below.
const QMarginsF notchedPhone(0, 47, 0, 34);
const QSize upright(390, 844);

// The tabs of the main tab page, in its order: they are only ever shown inside it, above its bar.
const QList<Page> tabs{Page::Statistics, Page::Rider, Page::Loader, Page::Butler, Page::Vehicle};

bool requestsInFlight(const QNetworkAccessManager &network)
{
    const QList<QNetworkReply *> replies = network.findChildren<QNetworkReply *>();
    return std::any_of(replies.begin(), replies.end(),
                       [](const QNetworkReply *reply) { return reply->isRunning(); });
}

// Every swipe view under `item` rests on its current page.
bool swipesAtRest(QQuickItem *item)
{
    if (item->inherits("QQuickSwipeView")) {
        const auto *list = item->property("contentItem").value<QQuickItem *>();
        const auto *current = list ? list->property("currentItem").value<QQuickItem *>() : nullptr;
        if (current && qAbs(list->property("contentX").toReal() - current->x()) > 0.5)
            return false;
    }
    const QList<QQuickItem *> children = item->childItems();
    return std::all_of(children.begin(), children.end(), swipesAtRest);
}

bool hasHandler(const QQuickItem *item, const char *type)
{
    const QObjectList children = item->children();
    return std::any_of(children.begin(), children.end(), [type](const QObject *child) {
        return child->inherits(type) && child->property("enabled").toBool();
    });
}

// What a person taps or types into: mouse areas, items with an enabled
// pointer handler, controls and text fields. Surfaces moved as a whole (a
// swipe view's pages, a sheet dragged by its body, a photo pinched to zoom)
// may reach under the insets like lists and maps do; what they hold may not.
bool takesTouches(const QQuickItem *item)
{
    if (item->inherits("QQuickContainer") || hasHandler(item, "QQuickDragHandler") ||
        hasHandler(item, "QQuickPinchHandler"))
        return false;
    return item->inherits("QQuickMouseArea") || item->inherits("QQuickControl") ||
           item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit") ||
           hasHandler(item, "QQuickPointerHandler");
}

QString describe(const QQuickItem *item, const QRectF &shown)
{
    QString name = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        name += u" \""_s + item->objectName() + u'"';
    if (item->inherits("QQuickText"))
        name += u" '"_s + item->property("text").toString().left(20) + u'\'';
    return u"%1 at (%2,%3 %4x%5)"_s.arg(name)
        .arg(shown.x(), 0, 'f', 1)
        .arg(shown.y(), 0, 'f', 1)
        .arg(shown.width(), 0, 'f', 1)
        .arg(shown.height(), 0, 'f', 1);
}

// Every shown text and every item that takes touches whose visible part (in
// the window, inside the items that clip it) leaves `safe`. Backgrounds,
// lists and maps may reach under the insets; what they hold may not.
void collectOutside(QQuickItem *item, QRectF clip, const QRectF &safe, QStringList &faults)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // A text's lines; a field or a touch area as a whole.
    const bool text = item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
    const QRectF rect =
        item->mapRectToScene(text ? item->boundingRect() : QRectF(0, 0, item->width(), item->height()));
    const QRectF shown = rect & clip;
    if (!shown.isEmpty() && (text || (item->isEnabled() && takesTouches(item)))) {
        const QRectF inside = safe.adjusted(-0.5, -0.5, 0.5, 0.5);
        if (!inside.contains(shown))
            faults << describe(item, shown);
    }
    if (item->clip())
        clip &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *child : item->childItems())
        collectOutside(child, clip, safe, faults);
}

// The lowest bottom, in the window, of what a person reads or taps under `item`
// (inside the items that clip it), or -inf without any.
qreal lowestContent(QQuickItem *item, QRectF clip)
{
    qreal lowest = -qInf();
    if (!item->isVisible() || item->opacity() <= 0)
        return lowest;
    const bool text = item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
    const QRectF rect =
        item->mapRectToScene(text ? item->boundingRect() : QRectF(0, 0, item->width(), item->height()));
    const QRectF shown = rect & clip;
    if (!shown.isEmpty() && (text || (item->isEnabled() && takesTouches(item))))
        lowest = shown.bottom();
    if (item->clip())
        clip &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *child : item->childItems())
        lowest = std::max(lowest, lowestContent(child, clip));
    return lowest;
}

bool scrollsUpAndDown(const QQuickItem *item)
{
    if (!item->inherits("QQuickFlickable") || !item->property("interactive").toBool())
        return false;
    if (item->inherits("QQuickListView"))
        return item->property("orientation").toInt() == Qt::Vertical;
    return item->property("flickableDirection").toInt() != 1; // Flickable.HorizontalFlick
}

// Scrolls a vertical list to its end (a list view builds its rows as it goes,
// so until the end stays put).
void scrollToEnd(QQuickItem *list)
{
    for (int i = 0; i < 20; ++i) {
        const qreal end = list->property("originY").toReal() + list->property("contentHeight").toReal() +
                          list->property("bottomMargin").toReal() - list->height();
        if (qAbs(list->property("contentY").toReal() - end) < 0.5)
            return;
        list->setProperty("contentY", end);
        if (list->inherits("QQuickItemView"))
            QMetaObject::invokeMethod(list, "forceLayout");
    }
}

// Every visible vertical list in the window whose last text or touch target,
// scrolled to its end, rests under the bottom inset. A list too short to scroll
// is judged as if its rows went on until it did: its end moved down to where a
// longer list's end stops. So the verdict does not hang on how long the lists
// are that the server sends.
void collectEndsUnderTheInset(QQuickItem *item, QRectF clip, const QRectF &safe, QStringList &faults)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // A list that reaches past what shows it (a sheet resting low) is never seen to its end.
    if (scrollsUpAndDown(item) && !(rect & clip).isEmpty() && rect.bottom() <= clip.bottom() + 0.5) {
        const qreal contentHeight = item->property("contentHeight").toReal();
        const qreal topMargin = item->property("topMargin").toReal();
        const qreal bottomMargin = item->property("bottomMargin").toReal();
        if (contentHeight + topMargin + bottomMargin > item->height())
            scrollToEnd(item);
        const qreal contentEnd =
            item->property("originY").toReal() + contentHeight - item->property("contentY").toReal();
        const qreal growth = std::max(0.0, item->height() - bottomMargin - contentEnd);
        auto *content = item->property("contentItem").value<QQuickItem *>();
        qreal lowest = lowestContent(content, QRectF(-1e6, -1e6, 2e6, 2e6)) + growth;
        // Rows of a list still empty (the search's before a word is typed) would come to rest on its end.
        if (item->inherits("QQuickItemView") && item->property("count").toInt() == 0)
            lowest = item->mapToScene(QPointF(0, item->height() - bottomMargin)).y();
        if (lowest > safe.bottom() + 0.5) {
            faults << u"%1 \"%2\": its last row ends at %3, under the bottom inset from %4"_s
                          .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
                          .arg(lowest, 0, 'f', 1)
                          .arg(safe.bottom(), 0, 'f', 1);
        }
    }
    if (item->clip())
        clip &= rect;
    for (QQuickItem *child : item->childItems())
        collectEndsUnderTheInset(child, clip, safe, faults);
}

// What each page is opened with, from the stand-in's data, as its opener hands
// it over (a board row, a list's record, a vehicle manager's plan); none for
// the pages that take nothing.
QVariantMap sampleArguments(Page page, const QString &standin)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QVariantMap station{{u"lat"_s, 39.99641}, {u"lng"_s, 116.47093}};
    const QVariantMap home{{u"lat"_s, 39.99921}, {u"lng"_s, 116.47487}};
    // Order 1001 on the board: waiting at the counter, a pick-up exception with two photos, three goods.
    const QVariantMap order{
        {u"id"_s, 1001},
        {u"serial"_s, u"DD"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u"001001"_s},
        {u"title"_s, u"星橙外卖#1001"_s},
        {u"stationId"_s, 11},
        {u"contactNumber"_s, u"01064700011"_s},
        {u"pickAddress"_s, u"北京市朝阳区望京街9号望京站"_s},
        {u"pickLocation"_s, station},
        {u"receiverName"_s, u"刘女士"_s},
        {u"receiverMobile"_s, u"13900000011"_s},
        {u"deliveryAddress"_s, u"望京花园东区 3号楼2单元501"_s},
        {u"community"_s, u"望京花园"_s},
        {u"deliveryLocation"_s, home},
        {u"taskType"_s, 1},
        {u"taskStatus"_s, 0},
        {u"planFinishTime"_s, now + 1800},
        {u"userOrderTime"_s, now - 1500},
        {u"remark"_s, QString()},
        {u"pickCode"_s, u"5037"_s},
        {u"cargoSpace"_s, u"A-02"_s},
        {u"cargoNum"_s, 4},
        {u"cargoWeight"_s, 5.0},
        {u"abnormalCategory"_s, 1},
        {u"isInner"_s, true},
        {u"deliveryType"_s, 0},
        {u"scheduleType"_s, 1},
        {u"distance"_s, 853},
        {u"originType"_s, 1},
        {u"originTypeName"_s, u"xingcheng"_s},
    };
    const QVariantMap rider{
        {u"id"_s, 101},
        {u"name"_s, u"王小明"_s},
        {u"mobile"_s, u"13800000101"_s},
        {u"userType"_s, 1},
        {u"isPartTime"_s, false},
        {u"workingState"_s, 4},
        {u"workingStateTime"_s, now - 1100},
        {u"takingOrderCount"_s, 2},
        {u"deliveringOrderCount"_s, 3},
        {u"maxOrderCount"_s, 8},
        {u"location"_s, QVariantMap{{u"lat"_s, 39.99712}, {u"lng"_s, 116.47203}}},
        {u"bindCommunities"_s, QStringList{u"望京花园"_s, u"南湖东园"_s}},
        {u"maxTransferCount"_s, 3},
        {u"transferCount"_s, 1},
    };
    const QVariantMap butler{
        {u"id"_s, 301},
        {u"name"_s, u"冯雪"_s},
        {u"mobile"_s, u"13800000301"_s},
        {u"userType"_s, 3},
        {u"isPartTime"_s, false},
        {u"workingState"_s, 1},
        {u"workingStateTime"_s, now - 600},
        {u"takingOrderCount"_s, 1},
        {u"deliveringOrderCount"_s, 2},
        {u"maxOrderCount"_s, 12},
        {u"location"_s, QVariantMap{{u"lat"_s, 39.99955}, {u"lng"_s, 116.47366}}},
        {u"maxTransferCount"_s, 2},
        {u"transferCount"_s, 0},
    };
    const QVariantMap loader{
        {u"id"_s, 201},     {u"name"_s, u"周军"_s}, {u"mobile"_s, u"13800000201"_s},
        {u"userType"_s, 2}, {u"workingState"_s, 1}, {u"workingStateTime"_s, now - 1500},
    };
    // The station's vehicle ZB-01-A7, as the vehicle list has it.
    const QVariantMap stationVehicle{
        {u"id"_s, 401},
        {u"name"_s, u"ZB-01-A7"_s},
        {u"workingState"_s, 4},
        {u"workingStateTime"_s, now - 1100},
        {u"battery"_s, 82.5},
        {u"unloadOrderCount"_s, 3},
        {u"loadedOrderCount"_s, 12},
        {u"maxOrderCount"_s, 30},
        {u"bindCommunities"_s, QStringList{u"望京花园"_s, u"方舟苑"_s, u"宝星园"_s}},
    };
    // The vehicle manager's ZB-V-11: on, driving a started plan of three stops.
    const QVariantMap vehicle{
        {u"id"_s, 501},         {u"name"_s, u"ZB-V-11"_s},
        {u"battery"_s, 85.5},   {u"openStatus"_s, 1},
        {u"chargeStatus"_s, 0}, {u"cabinetLocked"_s, true},
        {u"heading"_s, 1.2},    {u"location"_s, QVariantMap{{u"lat"_s, 40.00012}, {u"lng"_s, 116.47395}}},
        {u"pwd"_s, u"2468"_s},
    };
    const auto stop = [](int id, const QString &name, double lat, double lon) {
        return QVariantMap{{u"id"_s, id}, {u"name"_s, name}, {u"lat"_s, lat}, {u"lon"_s, lon}};
    };
    const QVariantList stations{
        stop(601, u"南湖东园站"_s, 40.00198, 116.46905), stop(602, u"方舟苑站"_s, 40.00415, 116.47702),
        stop(603, u"宝星园站"_s, 39.99102, 116.48195),   stop(604, u"花家地站"_s, 39.98977, 116.47301),
        stop(605, u"望京西园站"_s, 39.99712, 116.46015), stop(606, u"利泽西园站"_s, 40.00631, 116.46215),
    };
    QVariantMap served = stations[0].toMap();
    served.insert({{u"isFinish"_s, true}, {u"cnt"_s, 3}});
    QVariantMap target = stations[1].toMap();
    target.insert({{u"isFinish"_s, false}, {u"cnt"_s, 5}});
    QVariantMap last = stations[2].toMap();
    last.insert(u"isFinish"_s, false);
    const QVariantMap plan{
        {u"id"_s, 7001},
        {u"travelStations"_s, QVariantList{served, target, last}},
        {u"current"_s, 0},
        {u"planStart"_s, true},
        {u"currentTarget"_s, target},
        {u"estimateArriveTime"_s, now + 480},
    };

    switch (page) {
    case Page::OrderDetail:
        return {{u"taskModel"_s, order}};
    case Page::DispatchOrder:
    case Page::SelectButler:
    case Page::DispatcherSelect:
    case Page::DeliveryDetail:
        return {{u"model"_s, order}};
    case Page::CorrectLocation:
        return {{u"location"_s, home}, {u"taskModel"_s, order}};
    case Page::OrderLocationMap:
        return {{u"location"_s, station}, {u"finalLocation"_s, home}};
    case Page::SlidePhoto:
        return {{u"images"_s, QStringList{standin + u"/photos/1.svg"_s, standin + u"/photos/2.svg"_s}},
                {u"index"_s, 0}};
    case Page::RealTimeOrders:
        return {{u"status"_s, 0}, {u"title"_s, StatisticsController::blockTitleFor(OrderStatus::pending)}};
    case Page::OrderListPage:
        return {{u"period"_s, 1}, {u"status"_s, 0}};
    case Page::RiderDetail:
    case Page::RiderDetailWithMap:
        return {{u"rider"_s, rider}};
    case Page::ButlerDetail:
    case Page::Communities:
        return {{u"butler"_s, butler}};
    case Page::LoaderDetail:
        return {{u"loader"_s, loader}};
    case Page::AttendanceRecord:
        return {{u"userId"_s, 101},
                {u"selectedDate"_s, QDate::currentDate().startOfDay().toString(Qt::ISODate)}};
    case Page::VehicleDetail:
        return {{u"vehicle"_s, stationVehicle}};
    case Page::VehicleLocationMap:
        return {{u"location"_s, QVariantMap{{u"lat"_s, 40.00391}, {u"lng"_s, 116.47655}}},
                {u"canModify"_s, false}};
    case Page::RecordTransfer:
        return {{u"currentVehicleId"_s, 401}};
    case Page::TransferTaskModify:
        return {{u"transferTask"_s, QVariantMap{{u"id"_s, 1},
                                                {u"fromVehicleId"_s, 401},
                                                {u"operationId"_s, 301},
                                                {u"toVehicleId"_s, 403}}}};
    case Page::CodeTake:
        return {{u"modeIndex"_s, 0}};
    case Page::ThirdVehicleInfo:
    case Page::VehiclePasswordEdit:
        return {{u"vehicle"_s, vehicle}};
    case Page::VehicleControl:
        return {{u"vehicleId"_s, 501}};
    case Page::VehicleTaskEdit:
        return {{u"currentPlan"_s, plan},
                {u"allStations"_s, stations},
                {u"shopStation"_s, stop(600, u"望京站"_s, 39.99641, 116.47093)},
                {u"vehicle"_s, vehicle},
                {u"quickTravelStation"_s, QVariantMap()}};
    case Page::TravelStationSelect:
        return {{u"allStations"_s, stations}};
    default:
        return {};
    }
}

} // namespace

// With a notched phone's insets, every page of the route table keeps its
// texts and what a person taps inside the safe area, as a signed-in station
// manager opens it against the stand-in server with a sample of what its
// opener hands it: upright, and the remote control in landscape. Every list
// scrolled to its end leaves its last row above the home indicator. The
// board, the dispatch page and the remote panel are saved as pictures with
// the insets drawn as grey bands.
class TstEveryPageSafeArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void insideTheSafeArea_data();
    void insideTheSafeArea();

private:
    std::unique_ptr<StandinServer> m_standin;
    QDir m_pictures;
};

void TstEveryPageSafeArea::initTestCase()
{
    m_standin = std::make_unique<StandinServer>(
        QStringList{u"--uid"_s, u"7"_s, u"--token"_s, u"tok-7"_s, u"--no-ticker"_s});
    QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
    // Beside the test program, in the build folder.
    m_pictures.setPath(QCoreApplication::applicationDirPath() + u"/safe-area"_s);
    QVERIFY(m_pictures.mkpath(u"."_s));
}

void TstEveryPageSafeArea::cleanupTestCase()
{
    m_standin.reset();
}

void TstEveryPageSafeArea::cleanup()
{
    SafeArea::instance()->setInsets({});
}

void TstEveryPageSafeArea::insideTheSafeArea_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QVariantMap>("arguments");
    for (const AppPages::Route &route : AppPages::routes()) {
        const bool landscape = route.page == Page::VehicleControl;
        QString picture;
        if (route.page == Page::RealTimeOrders)
            picture = u"board"_s;
        else if (route.page == Page::DispatchOrder)
            picture = u"dispatch"_s;
        else if (landscape)
            picture = u"remote-panel"_s;
        QTest::newRow(qPrintable(route.view))
            << route.page << landscape << picture << sampleArguments(route.page, m_standin->baseUrl());
    }
}

void TstEveryPageSafeArea::insideTheSafeArea()
{
    QFETCH(Page, page);
    QFETCH(bool, landscape);
    QFETCH(QString, picture);
    QFETCH(QVariantMap, arguments);
    const qsizetype tab = tabs.indexOf(page);
    const Page opened = tab >= 0 ? Page::MainTab : page;
    const QString view = AppPages::route(opened).view;

    TestApp app;
    app.signInAtStandin(m_standin->baseUrl());
    if (opened != Page::MainTab)
        app.navigator.to(opened, arguments);
    // The insets follow the phone as it turns (the remote control turns it).
    SafeArea::instance()->simulate(notchedPhone, &app.orientation);

    const QSize size = landscape ? upright.transposed() : upright;
    // The page gets its arguments as the page stack hands them over, in their JSON form.
    const QString given = QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(arguments)).toJson(QJsonDocument::Compact));
    WidgetTestHost host;
    QVERIFY(host.load(u"Item { width: %1; height: %2\n"
                      "    %3 { objectName: \"pageUnderTest\"; anchors.fill: parent; arguments: (%4) }\n"
                      "    SafeAreaBands { anchors.fill: parent }\n"
                      "}"_s.arg(size.width())
                          .arg(size.height())
                          .arg(view, tab >= 0 ? u"{}"_s : given)
                          .toUtf8(),
                      size));
    QQuickItem *shown = host.find(u"pageUnderTest"_s);
    QVERIFY(shown);
    if (tab >= 0)
        QVERIFY(shown->property("controller").value<QObject *>()->setProperty("tabIndex", int(tab)));
    if (landscape)
        QTRY_VERIFY(app.orientation.isLandscape());
    // The page's first answers come back and are drawn.
    QTRY_VERIFY(!requestsInFlight(app.network));
    QCoreApplication::processEvents();
    QTRY_VERIFY(!requestsInFlight(app.network));
    // Once a map page shows its map and the tab pages have swiped to the current one.
    QTRY_VERIFY(!host.find(u"mapMask"_s) || !host.find(u"mapMask"_s)->isVisible());
    QTRY_VERIFY(swipesAtRest(shown));
    // Cards fade in as they come: the pictures show them at rest.
    QTRY_VERIFY(!Find::runningAnimation(host.root()));
    const QImage grabbed = host.window().grabWindow();
    if (!picture.isEmpty())
        QVERIFY(grabbed.save(m_pictures.filePath(picture + u".png"_s)));

    const QMarginsF insets = SafeArea::instance()->insets();
    QCOMPARE(insets, landscape ? SafeArea::turned(notchedPhone) : notchedPhone);
    const QRectF window(QPointF(0, 0), QSizeF(size));
    QStringList faults;
    collectOutside(shown, window, window - insets, faults);
    if (!faults.isEmpty())
        faults.prepend(u"outside the safe area:"_s);
    // After the page as it opened: this scrolls its lists.
    QStringList ends;
    collectEndsUnderTheInset(shown, window, window - insets, ends);
    if (!ends.isEmpty())
        faults << u"scrolled to their ends:"_s << ends;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    app.socketIoService.disconnect();
}

STATION_TEST_MAIN(TstEveryPageSafeArea)
#include "tst_every_page_safe_area.moc"
