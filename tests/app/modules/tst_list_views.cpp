/*
 * Loads the list tabs and the settings pages one QML view at a time in a WidgetTestHost, against
 * answers queued on TestApp's api, and checks what they draw. Data-driven slots run the same
 * checks over the rider, loader, butler and vehicle tabs, each with its controller's request path
 * and answer key. One test reads pixels from a window grab to find the count box border. Another
 * scrolls a 30-row list to the end and back, then checks each reused row against the controller's
 * current list and the page it opens. Every test requires that the host logged no warnings.
 */
#include "app/modules/status_list/status_list_controller.h"
#include "app/modules/vehicle/controllers/vehicle_controller.h"
#include "app/widgets/load_state.h"
#include "app/modules/butler/controllers/butler_controller.h"
#include "app/modules/loader/controllers/loader_controller.h"
#include "app/modules/rider/controllers/rider_controller.h"
#include "app/modules/shop_switch/controllers/shop_switch_controller.h"
#include "support/list_rows.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "../widgets/widget_test_host.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The opacity the item is drawn with, its own and its ancestors' together.
qreal containerOpacity(const QQuickItem *item)
{
    // Opacities multiply up the parent chain: a row at 1.0 inside a container at 0.5 gives 0.5.
    // The result is 1.0 only once every ancestor has finished fading in.
    qreal opacity = 1.0;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}
} // namespace

// The list tabs and the settings pages load offscreen against the fixture,
// draw their rows and complain about nothing.
class TstListViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listTabs_data();
    void listTabs();
    void reusedRowsOpenWhatTheyShow_data();
    void reusedRowsOpenWhatTheyShow();
    void settingsPages_data();
    void settingsPages();
    void photoViewerOpensAtItsIndex();
};

// Each row names the view, the path its controller requests and the key the answer lists entries
// under.
void TstListViews::listTabs_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::newRow("riders") << u"RiderView"_s << QString::fromLatin1(RiderController::path) << u"riders"_s;
    QTest::newRow("loaders") << u"LoaderView"_s << QString::fromLatin1(LoaderController::path)
                             << u"loaders"_s;
    QTest::newRow("butlers") << u"ButlerView"_s << QString::fromLatin1(ButlerController::path)
                             << u"butlers"_s;
    QTest::newRow("vehicles") << u"VehicleView"_s << QString::fromLatin1(VehicleController::path)
                              << u"vehicles"_s;
}

void TstListViews::listTabs()
{
    QFETCH(QString, view);
    QFETCH(QString, path);
    QFETCH(QString, key);
    TestApp app;
    app.signIn(7, u"tok"_s);
    // Two entries, in working states 4 and 2. The vehicle tab also reads name and battery from the
    // first one.
    const QVariantList entries{
        QVariantMap{{u"id"_s, 1}, {u"name"_s, u"ZB-01-A7"_s}, {u"workingState"_s, 4}, {u"battery"_s, 29.9}},
        QVariantMap{
            {u"id"_s, 2}, {u"name"_s, u"李强"_s}, {u"workingState"_s, 2}, {u"mobile"_s, u"13800000002"_s}}};
    // The online and offline counts become the numbers in the two tab titles.
    app.api.ok(path, {{u"onlineCount"_s, 12}, {u"offlineCount"_s, 3}, {key, entries}});
    WidgetTestHost host;
    // The view is instantiated by appending an object body that sets objectName "page" and a 390
    // by 700 size.
    QVERIFY(host.load(view.toUtf8() + " { objectName: \"page\"; width: 390; height: 700 }", {390, 700}));
    QTRY_VERIFY(host.find(u"row0"_s));
    QVERIFY(host.find(u"row1"_s));
    QCOMPARE(host.find(u"tabTitle0"_s)->property("text").toString(), u"工作中(12)"_s);
    QCOMPARE(host.find(u"tabTitle1"_s)->property("text").toString(), u"休息中(3)"_s);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
    if (view == u"VehicleView"_s) {
        // Working state 2 is listed first, so the vehicle in state 4 is the second row.
        QCOMPARE(host.find(u"row1"_s)->findChild<QQuickItem *>(u"vehicleName"_s)->property("text").toString(),
                 u"A7"_s);
        QCOMPARE(host.find(u"row1"_s)->findChild<QQuickItem *>(u"batteryText"_s)->property("text").toString(),
                 u"29.9%"_s);
        // The work chip follows the name 8 points on.
        QQuickItem *name = host.find(u"row1"_s)->findChild<QQuickItem *>(u"vehicleName"_s);
        QQuickItem *chip = host.find(u"row1"_s)->findChild<QQuickItem *>(u"workTag"_s);
        // The gap runs from the name's right edge to the chip's left edge, both in scene
        // coordinates.
        QCOMPARE(chip->mapToScene(QPointF(0, 0)).x() - name->mapToScene(QPointF(name->width(), 0)).x(), 8.0);
    }
    // The state container fades its content in once; grab it drawn whole.
    QTRY_VERIFY(containerOpacity(host.find(u"row0"_s)) == 1.0);
    // Built once, the tab loads its first filter once.
    QCOMPARE(app.api.count(path), 1);
    const QImage shot = host.window().grabWindow();
    // Saved to the temp directory. The save result is not checked.
    shot.save(QDir::temp().filePath(view + u".png"_s));
    if (view == u"VehicleView"_s) {
        // The count box is closed on all four sides.
        QQuickItem *box = host.find(u"row0"_s)->findChild<QQuickItem *>(u"countBox"_s);
        // The box rectangle is mapped to scene pixels. The midpoints of its four edges must be
        // darker than gray 245 in the grab, which means a border is drawn on each side.
        const QRect edge = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toAlignedRect();
        const int middle = edge.center().y();
        const int centre = edge.center().x();
        for (const QPoint side : {QPoint(edge.left(), middle), QPoint(edge.right(), middle),
                                  QPoint(centre, edge.top()), QPoint(centre, edge.bottom())})
            QVERIFY2(qGray(shot.pixel(side)) < 245,
                     qPrintable(u"no border at %1,%2"_s.arg(side.x()).arg(side.y())));
    }
}

// controller is the name looked up in app.container. name is the objectName of the label inside a
// row, which the butler tab shares with the rider tab.
void TstListViews::reusedRowsOpenWhatTheyShow_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("controller");
    QTest::addColumn<QString>("name");
    QTest::newRow("riders") << u"RiderView"_s << QString::fromLatin1(RiderController::path) << u"riders"_s
                            << u"RiderController"_s << u"riderName"_s;
    QTest::newRow("loaders") << u"LoaderView"_s << QString::fromLatin1(LoaderController::path) << u"loaders"_s
                             << u"LoaderController"_s << u"loaderName"_s;
    QTest::newRow("butlers") << u"ButlerView"_s << QString::fromLatin1(ButlerController::path) << u"butlers"_s
                             << u"ButlerController"_s << u"riderName"_s;
    QTest::newRow("vehicles") << u"VehicleView"_s << QString::fromLatin1(VehicleController::path)
                              << u"vehicles"_s << u"VehicleController"_s << u"vehicleName"_s;
}

// Rows scrolled out are refilled with other people or vehicles: once the list
// has been to its end and back, each row shows the record at its place and a
// tap on it opens that record.
void TstListViews::reusedRowsOpenWhatTheyShow()
{
    QFETCH(QString, view);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QString, controller);
    QFETCH(QString, name);
    TestApp app;
    app.signIn(7, u"tok"_s);
    // Starting from MainTab means that tapping a row pushes exactly one more page, which is what
    // the stack size check expects.
    app.navigator.offAll(Page::MainTab);
    QVariantList entries;
    // Thirty entries, enough that rows leave the view while scrolling and are refilled.
    for (int id = 1; id <= 30; ++id)
        entries.append(QVariantMap{{u"id"_s, id}, {u"name"_s, u"ZB-%1"_s.arg(id)}, {u"workingState"_s, 1}});
    app.api.ok(path, {{key, entries}});
    WidgetTestHost host;
    QVERIFY(host.load(view.toUtf8() + " { objectName: \"page\"; width: 390; height: 700 }", {390, 700}));
    auto *lists = qobject_cast<StatusListController *>(app.container.find(controller));
    QVERIFY(lists);
    // Only list0 is checked, the list whose count must reach all thirty entries.
    QQuickItem *list = host.find(u"list0"_s);
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 30);
    QTRY_VERIFY(host.find(u"row0"_s));
    // Down to the end a little at a time, so that the rows leaving at the top
    // come back at the bottom, then back to the top.
    while (!list->property("atYEnd").toBool())
        list->setProperty("contentY", list->property("contentY").toReal() + 40);
    // Returns to the top after the stepwise scroll, so the refilled rows are the ones under test.
    QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
    // One frame, so the returned rows are laid out before their geometry is read.
    QVERIFY(host.nextFrame());

    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    int checked = 0;
    // Each child of the content item is a slot holding a row in its item property. Slots that are
    // empty, hidden or not wholly inside the list are skipped.
    for (QQuickItem *slot : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        auto *row = slot->property("item").value<QQuickItem *>();
        if (!row || !slot->isVisible() ||
            !shown.contains(slot->mapRectToScene(QRectF(0, 0, slot->width(), slot->height()))))
            continue;
        const int index = slot->property("index").toInt();
        // The name at the slot's own index in the controller's current list must be what the row
        // shows. Vehicles show it shortened.
        const QString held = rowField(lists->currentList(), index, "name").toString();
        QCOMPARE(WidgetTestHost::textOf(row, name),
                 view == u"VehicleView"_s ? VehicleController::shortName(held) : held);
        QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(row));
        QTRY_COMPARE(app.navigator.pages().size(), 2);
        // The opened page's first argument must be that index's handle, so a reused row opens what
        // it shows and not what it held before.
        QCOMPARE(app.navigator.top()->arguments.first(), lists->currentList()->handle(index));
        QVERIFY(app.navigator.back());
        // The row's objectName follows its current index.
        QCOMPARE(row->objectName(), u"row%1"_s.arg(index));
        ++checked;
    }
    // At least three rows must have been checked, so the test cannot pass on a near-empty view.
    QVERIFY(checked >= 3);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

// probe is an item that exists once the page is built. drawnFrom names the request to wait for, or
// "photo" for the image. Empty means there is nothing to wait for.
void TstListViews::settingsPages_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("probe");
    // What the page is drawn from once it is built: the answer to this request, or a photo.
    QTest::addColumn<QString>("drawnFrom");
    QTest::newRow("settings") << u"SettingPageView"_s << u"logoutButton"_s
                              << u"/update/v/com.station.master-1.2.3.45-official-ios"_s;
    QTest::newRow("account deletion") << u"AccountDeletionView"_s << u"deleteButton"_s << QString();
    QTest::newRow("shop switch") << u"ShopSwitchView"_s << u"shopRow0"_s
                                 << QString::fromLatin1(ShopSwitchController::shopsPath);
    QTest::newRow("photo viewer") << u"SlidePhotoView"_s << u"saveButton"_s << u"photo"_s;
}

void TstListViews::settingsPages()
{
    QFETCH(QString, view);
    QFETCH(QString, probe);
    QFETCH(QString, drawnFrom);
    TestApp app;
    app.signIn(7, u"tok"_s);
    app.api.ok(ShopSwitchController::shopsPath,
               {{u"innerShops"_s, QVariantList{QVariantMap{{u"id"_s, 11}, {u"name"_s, u"望京站"_s}}}}});
    app.api.ok(u"/update/v/com.station.master-1.2.3.45-official-ios"_s);
    WidgetTestHost host;
    // Only the photo viewer gets arguments: an images list pointing at the api's /photo.png.
    const QByteArray arguments =
        view == u"SlidePhotoView"_s
            ? "; arguments: ({ images: [\"" + app.api.url(u"/photo.png"_s).toUtf8() + "\"] })"
            : QByteArray();
    // The photo is served as raw bytes with an image/png content type, so the Image can load it.
    app.api.on(u"/photo.png"_s,
               ApiAnswer::raw(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR"
                                                     "42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII="),
                              "image/png"));
    QVERIFY(host.load(view.toUtf8() + " { objectName: \"page\"; width: 390; height: 700" + arguments + " }",
                      {390, 700}));
    QTRY_VERIFY(host.find(probe));
    if (drawnFrom == u"photo"_s)
        QTRY_COMPARE(host.find(u"photo"_s)->property("status").toInt(), 1); // Image.Ready
    else if (!drawnFrom.isEmpty())
        QVERIFY(app.waitAnswered(drawnFrom));
    if (view == u"SettingPageView"_s)
        QCOMPARE(host.find(u"logoutButton"_s)->width(), 390.0); // full width
    const QStringList warnings = host.warnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TstListViews::photoViewerOpensAtItsIndex()
{
    TestApp app;
    app.api.on(u"/photo.png"_s,
               ApiAnswer::raw(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR"
                                                     "42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII="),
                              "image/png"));
    // The URL is quoted so that it can be pasted into the QML array below.
    const QByteArray photo = '"' + app.api.url(u"/photo.png"_s).toUtf8() + '"';
    WidgetTestHost host;
    // Three copies of one photo, opened at index 2.
    QVERIFY(
        host.load("SlidePhotoView { objectName: \"page\"; width: 390; height: 700; arguments: ({ images: [" +
                      photo + ", " + photo + ", " + photo + "], index: 2 }) }",
                  {390, 700}));
    QQuickItem *gallery = host.find(u"gallery"_s);
    QVERIFY(gallery);
    // Shown at the third photo from its first frame, without sliding past the others.
    QCOMPARE(gallery->property("currentIndex").toInt(), 2);
    // The view opens on the third photo directly: two page widths of 390.
    QCOMPARE(gallery->property("contentX").toReal(), 2 * 390.0);
    QTest::qWait(300); // a time under test: nothing slides within it
    QCOMPARE(gallery->property("contentX").toReal(), 2 * 390.0);
    // A photo still loading shows the ring in its middle.
    QQuickItem *progress = host.find(u"photoProgress"_s);
    QVERIFY(progress);
    // The ring is 20 by 20 while the photo is still loading.
    QCOMPARE(progress->size(), QSizeF(20, 20));
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstListViews)
#include "tst_list_views.moc"
