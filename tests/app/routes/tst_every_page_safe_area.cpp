#include "app/modules/shared/update_check.h"
#include "app/routes/app_pages.h"
#include "app/services/time_center_service.h"
#include "app/widgets/widget_test_host.h"
#include "platform/device/safe_area.h"
#include "support/standin_server.h"
#include "support/test_app.h"
#include "support/test_base.h"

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
// swipe view's pages, a sheet dragged by its body) may reach under the
// insets like lists and maps do; what they hold may not.
bool takesTouches(const QQuickItem *item)
{
    if (item->inherits("QQuickContainer") || hasHandler(item, "QQuickDragHandler"))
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

} // namespace

// With a notched phone's insets, every page of the route table keeps its
// texts and what a person taps inside the safe area, as a signed-in station
// manager opens it against the stand-in server: upright, and the remote
// control in landscape. The board, the dispatch page and the remote panel
// are saved as pictures with the insets drawn as grey bands.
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
    for (const AppPages::Route &route : AppPages::routes()) {
        const bool landscape = route.page == Page::VehicleControl;
        QString picture;
        if (route.page == Page::RealTimeOrders)
            picture = u"board"_s;
        else if (route.page == Page::DispatchOrder)
            picture = u"dispatch"_s;
        else if (landscape)
            picture = u"remote-panel"_s;
        QTest::newRow(qPrintable(route.view)) << route.page << landscape << picture;
    }
}

void TstEveryPageSafeArea::insideTheSafeArea()
{
    QFETCH(Page, page);
    QFETCH(bool, landscape);
    QFETCH(QString, picture);
    const qsizetype tab = tabs.indexOf(page);
    const Page opened = tab >= 0 ? Page::MainTab : page;
    const QString view = AppPages::route(opened).view;

    TestApp app;
    TimeCenterService clock(&app.pushClient);
    app.context.setTimeCenterService(&clock);
    app.env.setApiHost(m_standin->baseUrl());
    app.env.setVehicleEnabled(true);
    UpdateCheck::setServer(m_standin->baseUrl() + u"/update"_s);
    app.signIn(7, u"tok-7"_s);
    // A vehicle of the stand-in's station.
    QVariantMap arguments;
    if (page == Page::VehicleControl)
        arguments = {{u"vehicleId"_s, 7}};
    app.navigator.offAll(Page::MainTab, {}, false);
    if (opened != Page::MainTab)
        app.navigator.to(opened, arguments);
    // The insets follow the phone as it turns (the remote control turns it).
    SafeArea::instance()->simulate(notchedPhone, &app.orientation);

    const QSize size = landscape ? upright.transposed() : upright;
    WidgetTestHost host;
    QVERIFY(host.load(u"Item { width: %1; height: %2\n"
                      "    %3 { objectName: \"pageUnderTest\"; anchors.fill: parent }\n"
                      "    SafeAreaBands { anchors.fill: parent }\n"
                      "}"_s.arg(size.width())
                          .arg(size.height())
                          .arg(view)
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
    const QImage grabbed = host.window().grabWindow();
    if (!picture.isEmpty())
        QVERIFY(grabbed.save(m_pictures.filePath(picture + u".png"_s)));

    const QMarginsF insets = SafeArea::instance()->insets();
    QCOMPARE(insets, landscape ? SafeArea::turned(notchedPhone) : notchedPhone);
    const QRectF window(QPointF(0, 0), QSizeF(size));
    QStringList faults;
    collectOutside(shown, window, window - insets, faults);
    QVERIFY2(faults.isEmpty(), qPrintable(u"outside the safe area:\n"_s + faults.join(u'\n')));
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    app.socketIoService.disconnect();
}

STATION_TEST_MAIN(TstEveryPageSafeArea)
#include "tst_every_page_safe_area.moc"
