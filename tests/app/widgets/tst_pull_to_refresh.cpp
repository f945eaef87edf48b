/*
 * Tests the pull-to-refresh behaviour, first on a bare RefreshController and then on a
 * PullToRefreshList built from inline QML and driven with synthetic mouse drags. The controller
 * runs two state machines that block each other. The header goes from pulling to processing on a
 * release past its trigger offset, and after finishRefresh it shows a done text for the processed
 * duration before going back to Inactive. The footer asks for one load per reached end and stops
 * asking once finishLoad(true) reports nothing more. The list tests read text properties, count
 * dark pixels in grabbed frames and track item positions while a drag is held. Each test except
 * the start-up one fails on any warning.
 */
#include "support/test_app.h"
#include "app/app_context.h"
#include "app/startup.h"
#include "app/utils/refresh_control_util.h"
#include "app/widgets/refresh_controller.h"
#include "env.h"
#include "support/scene_find.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The app's texts, whether or not start-up has run in this process.
void useAppTexts(RefreshController &controller)
{
    // Tests other than the start-up one call this, so their text checks do not depend on which
    // test ran first.
    controller.setHeader(RefreshControlUtil::buildCustomHeader());
    controller.setFooter(RefreshControlUtil::buildCustomFooter());
}
} // namespace

class TstPullToRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function, and the "." pattern turns any warning at all
    // into a failure of that test.
    void init();
    // First: nothing has installed the texts yet.
    void startUpInstallsTheTextsOnce();
    void headerRefreshesOncePerPull();
    void headerIgnoresAShortPull();
    void footerLoadsOncePerEnd();
    void messageShowsHourAndMinute_data();
    void messageShowsHourAndMinute();
    void listAsksOncePerGesture();
    void emptyViewStandsForAnEmptyModel_data();
    void emptyViewStandsForAnEmptyModel();

private:
    QQuickItem *createList(QQuickWindow &window, QQmlEngine &engine, const QVariant &model);
};

void TstPullToRefresh::init()
{
    // Start-up's other steps may complain about the services this test leaves out.
    if (qstrcmp(QTest::currentTestFunction(), "startUpInstallsTheTextsOnce") != 0)
        QTest::failOnWarning(QRegularExpression(u"."_s));
}

void TstPullToRefresh::startUpInstallsTheTextsOnce()
{
    // QtTest runs the slots in declaration order, so this empty text only holds while no earlier
    // test has installed the defaults.
    QCOMPARE(RefreshController().headerText(), QString());

    AppContext context;
    Env env;
    context.setEnv(&env);
    StartUp startUp(context);
    // Start-up runs with an empty argument list, and its log must name the step that installs the
    // refresh texts.
    startUp.run({});
    QVERIFY(startUp.log().contains(u"refreshTexts"_s));

    const RefreshIndicatorConfig header = RefreshControlUtil::buildCustomHeader();
    const RefreshIndicatorConfig footer = RefreshControlUtil::buildCustomFooter();
    QCOMPARE(RefreshController::defaultHeader(), header);
    QCOMPARE(RefreshController::defaultFooter(), footer);
    QCOMPARE(header.textColor.rgba(), 0xDD000000u); // the alpha too
    QCOMPARE(header.messageColor.rgba(), 0xFF2196F3u);
    QVERIFY(header.showMessage);
    QVERIFY(!footer.showMessage);
    // Only the footer carries a no-more text, and only the header shows a message line.
    QCOMPARE(header.noMoreText, QString());
    QCOMPARE(footer.noMoreText, u"没有更多内容了"_s);
    QCOMPARE(RefreshController().headerText(), u"下拉刷新"_s);
}

void TstPullToRefresh::headerRefreshesOncePerPull()
{
    RefreshController controller;
    useAppTexts(controller);
    controller.setProcessedDuration(20);
    QSignalSpy refresh(&controller, &RefreshController::refresh);

    // A 30 px pull is short of the trigger and keeps the pull text, while trigger + 10 switches to
    // the release text.
    controller.headerPulled(30);
    QCOMPARE(controller.headerText(), u"下拉刷新"_s);
    controller.headerPulled(controller.triggerOffset() + 10);
    QCOMPARE(controller.headerText(), u"松开后开始刷新"_s);
    // Releasing past the trigger enters Processing and emits refresh exactly once.
    controller.released();
    QCOMPARE(controller.headerText(), u"正在刷新..."_s);
    QCOMPARE(refresh.count(), 1);

    // A second pull while the first refresh runs asks for nothing.
    controller.headerPulled(200);
    controller.released();
    QCOMPARE(controller.headerMode(), RefreshController::Processing);
    QCOMPARE(refresh.count(), 1);

    controller.finishRefresh();
    QCOMPARE(controller.headerText(), u"刷新完成"_s);
    // finishRefresh stamps lastRefreshTime, and only its minute is compared with the clock.
    const QTime now = QTime::currentTime();
    QVERIFY(controller.headerMessage().startsWith(u"最后刷新时间 "_s));
    QCOMPARE(controller.lastRefreshTime().time().minute(), now.minute());
    // The header waits out the 20 ms processed duration before it falls back to Inactive.
    QTRY_COMPARE(controller.headerMode(), RefreshController::Inactive);

    // Once done, the next pull refreshes again.
    controller.headerPulled(100);
    controller.released();
    QCOMPARE(refresh.count(), 2);
}

void TstPullToRefresh::headerIgnoresAShortPull()
{
    RefreshController controller;
    QSignalSpy refresh(&controller, &RefreshController::refresh);
    controller.headerPulled(100);
    controller.headerPulled(40); // pulled back before letting go
    QCOMPARE(controller.headerMode(), RefreshController::Drag);
    controller.released();
    QCOMPARE(controller.headerMode(), RefreshController::Inactive);
    QCOMPARE(refresh.count(), 0);
    // A finish nobody asked for changes nothing.
    controller.finishRefresh();
    QCOMPARE(controller.headerMode(), RefreshController::Inactive);
}

void TstPullToRefresh::footerLoadsOncePerEnd()
{
    RefreshController controller;
    useAppTexts(controller);
    controller.setProcessedDuration(20);
    QSignalSpy loadMore(&controller, &RefreshController::loadMore);
    QSignalSpy refresh(&controller, &RefreshController::refresh);

    QCOMPARE(controller.footerText(), u"上拉加载更多"_s);
    // The second reach comes while the first load is still running, so it is ignored and the count
    // stays at 1.
    controller.footerReached();
    controller.footerReached();
    QCOMPARE(loadMore.count(), 1);
    QCOMPARE(controller.footerText(), u"正在加载..."_s);
    // No refresh starts while a page is loading.
    controller.headerPulled(100);
    controller.released();
    QCOMPARE(refresh.count(), 0);

    controller.finishLoad();
    QCOMPARE(controller.footerText(), u"加载完成"_s);
    QTRY_COMPARE(controller.footerMode(), RefreshController::Inactive);
    controller.footerReached();
    QCOMPARE(loadMore.count(), 2);
    // Passing true marks the list as exhausted: the footer shows the no-more text and later
    // reaches emit nothing.
    controller.finishLoad(true);
    QCOMPARE(controller.footerText(), u"没有更多内容了"_s);
    controller.footerReached();
    QCOMPARE(loadMore.count(), 2);

    // A refresh brings back a first page, which may have more behind it.
    controller.headerPulled(100);
    controller.released();
    QCOMPARE(refresh.count(), 1);
    // The refresh also clears the footer's no-more state, so the footer is back to Inactive.
    QCOMPARE(controller.footerMode(), RefreshController::Inactive);
    // ... but the end of the list loads nothing while the refresh runs.
    controller.footerReached();
    QCOMPARE(loadMore.count(), 2);
    controller.finishRefresh();
    controller.footerReached();
    QCOMPARE(loadMore.count(), 3);
}

void TstPullToRefresh::messageShowsHourAndMinute_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("message");
    // The message shows the hour without a leading zero and the minute with two digits, and it
    // drops the seconds: 13:40:59 becomes 13:40.
    QTest::newRow("morning: hour without zero, minute with") << QTime(9, 5) << u"最后刷新时间 9:05"_s;
    QTest::newRow("afternoon") << QTime(13, 40, 59) << u"最后刷新时间 13:40"_s;
    QTest::newRow("midnight") << QTime(0, 0) << u"最后刷新时间 0:00"_s;
}

void TstPullToRefresh::messageShowsHourAndMinute()
{
    QFETCH(QTime, time);
    QFETCH(QString, message);
    // formatMessage is static and fills the header's message template from the given time, so no
    // controller or clock is involved.
    QCOMPARE(RefreshController::formatMessage(RefreshControlUtil::buildCustomHeader().messageText, time),
             message);
}

QQuickItem *TstPullToRefresh::createList(QQuickWindow &window, QQmlEngine &engine, const QVariant &model)
{
    // Each item is 60 px tall with an 8 px gap, so 30 rows make about 30*60 + 29*8 = 2032 px of
    // content in a 600 px view.
    static const QByteArray qml = R"(
import QtQuick
import Station
PullToRefreshList {
    width: 390; height: 600
    enablePullUp: true
    // Flicks stop at once: the test waits for the list to settle.
    flickDeceleration: 100000
    property int refreshes: 0
    property int loads: 0
    onRefresh: refreshes++
    onLoadMore: loads++
    // Rows 8 apart, as the cards are: what lies behind shows between them.
    spacing: 8
    delegate: Rectangle { required property int index; width: 390; height: 60; color: index % 2 ? "white" : "#eee" }
    emptyView: Component { Rectangle { objectName: "nothingHere"; width: 390; height: 100 } }
}
)";
    QQmlComponent component(&engine);
    // The URL gives the inline component a name for its errors and a base for resolving relative
    // imports.
    component.setData(qml, QUrl(u"qrc:/tests/List.qml"_s));
    // The model is set as an initial property, so the list never exists without the model under
    // test; that matters for the null-model row.
    auto *list = qobject_cast<QQuickItem *>(component.createWithInitialProperties({{u"model"_s, model}}));
    if (!list) {
        qWarning() << component.errors();
        return nullptr;
    }
    // The text checks later in the tests hold only if the list's own controller gets the app
    // texts, just as a bare controller does.
    if (auto *controller = list->property("refreshController").value<RefreshController *>())
        useAppTexts(*controller);
    // The list must be in the window's content item to be rendered at all, and the window is sized
    // to the list's 390x600.
    list->setParentItem(window.contentItem());
    window.resize(390, 600);
    window.show();
    return list;
}

namespace {
// Presses at from, makes ten evenly spaced moves 5 ms apart, and runs beforeRelease while the
// pointer is still down at to. For 100 to 400 the moves land at y = 130, 160, … 400.
void drag(QQuickWindow &window, QPoint from, QPoint to, std::function<void()> beforeRelease = {})
{
    QTest::mousePress(&window, Qt::LeftButton, {}, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(&window, from + (to - from) * i / steps, 5);
    if (beforeRelease)
        beforeRelease();
    QTest::mouseRelease(&window, Qt::LeftButton, {}, to, 5);
}

QString textOf(QQuickItem *root, const QString &name)
{
    // The "<missing>" marker makes a lost item fail the comparison with a readable value instead
    // of dereferencing null.
    auto *item = root->findChild<QObject *>(name);
    return item ? item->property("text").toString() : u"<missing>"_s;
}

// How many pixels of `area` of the window are dark, as the glyphs of a text are.
int darkPixels(QQuickWindow &window, const QRectF &area)
{
    const QImage image = window.grabWindow();
    int dark = 0;
    // The area is clipped to the grabbed image, so a rect partly outside the window only counts
    // the pixels that exist.
    const QRect pixels = area.toAlignedRect() & image.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

void TstPullToRefresh::listAsksOncePerGesture()
{
    QQmlEngine engine;
    // The list's QML module is loaded from the resource import path, and the app context is
    // attached only when a test app has set one.
    engine.addImportPath(u"qrc:/qt/qml"_s);
    if (AppContext *context = TestApp::current())
        AppContext::attach(engine, context);
    QQuickWindow window;
    // An integer model gives 30 rows, enough content to scroll both past the header and to the
    // end.
    QQuickItem *list = createList(window, engine, 30);
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The header is drawn, not only set: its text shows above the first row.
    QString whileHeld;
    int headerInk = 0;
    drag(window, {200, 100}, {200, 400}, [&] {
        whileHeld = textOf(list, u"refreshHeaderText"_s);
        QQuickItem *text = Find::item(list, u"refreshHeaderText"_s);
        const QRectF area = sceneRect(text);
        // Ink is counted only when the text's rect starts inside the window and ends above the
        // header's bottom (1 px of slack), so the pixels come from the drawn header itself.
        if (text && area.top() >= 0 &&
            area.bottom() < sceneRect(Find::item(list, u"refreshHeader"_s)).bottom() + 1)
            headerInk = darkPixels(window, area);
    });
    QCOMPARE(whileHeld, u"松开后开始刷新"_s);
    // More than 20 dark pixels shows the glyphs were actually painted, not only that the text
    // property was set.
    QVERIFY2(headerInk > 20, qPrintable(u"%1 dark pixels"_s.arg(headerInk)));
    QCOMPARE(list->property("refreshes").toInt(), 1);
    QCOMPARE(textOf(list, u"refreshHeaderText"_s), u"正在刷新..."_s);
    QVERIFY(textOf(list, u"refreshHeaderMessage"_s).startsWith(u"最后刷新时间 "_s));

    // Pulling again while the page works asks nothing more.
    QTRY_VERIFY(!list->property("moving").toBool());
    drag(window, {200, 100}, {200, 400});
    QCOMPARE(list->property("refreshes").toInt(), 1);

    auto *controller = list->property("refreshController").value<RefreshController *>();
    QVERIFY(controller);
    // A 10 ms processed duration lets the QTRY below see Inactive soon after finishRefresh.
    controller->setProcessedDuration(10);
    controller->finishRefresh();
    QCOMPARE(textOf(list, u"refreshHeaderText"_s), u"刷新完成"_s);
    QTRY_COMPARE(controller->headerMode(), RefreshController::Inactive);
    QTRY_VERIFY(!list->property("moving").toBool());

    // Scrolling to the end loads the next page once, however often the user keeps pushing.
    for (int i = 0; i < 5; ++i) {
        drag(window, {200, 550}, {200, 50});
        QTRY_VERIFY(!list->property("moving").toBool());
    }
    QCOMPARE(list->property("loads").toInt(), 1);
    QCOMPARE(textOf(list, u"refreshFooterText"_s), u"正在加载..."_s);
    QCOMPARE(list->property("refreshes").toInt(), 1);
}

void TstPullToRefresh::emptyViewStandsForAnEmptyModel_data()
{
    QTest::addColumn<QVariant>("model");
    QTest::addColumn<bool>("shown");
    // An integer 0 and an empty array both count as an empty model; a null model and 5 rows must
    // both hide the empty view.
    QTest::newRow("no rows") << QVariant(0) << true;
    QTest::newRow("an empty array") << QVariant(QVariantList{}) << true;
    // The tab pages of the board are laid out side by side and under each
    // other; one that is not shown has no model and must not show "暂无数据"
    // through the gaps of the one that is.
    QTest::newRow("no model yet") << QVariant::fromValue(nullptr) << false;
    QTest::newRow("rows") << QVariant(5) << false;
}

void TstPullToRefresh::emptyViewStandsForAnEmptyModel()
{
    QFETCH(QVariant, model);
    QFETCH(bool, shown);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    if (AppContext *context = TestApp::current())
        AppContext::attach(engine, context);
    QQuickWindow window;
    // The black background means any pixel between rows that is not black would come from
    // something drawn behind the rows.
    window.setColor(Qt::black);
    QQuickItem *list = createList(window, engine, model);
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickItem *empty = Find::item(list, u"nothingHere"_s);
    QCOMPARE(empty && empty->isVisible(), shown);
    // Between two rows lies the window's own black, nothing of an empty view.
    if (model.toInt() > 0)
        QCOMPARE(window.grabWindow().pixel(200, 64), qRgb(0, 0, 0));

    // The empty view moves with the pull, as the rows do, and the list still refreshes.
    const qreal restingTop = empty ? sceneRect(empty).top() : 0;
    qreal heldTop = restingTop;
    drag(window, {200, 100}, {200, 400}, [&] { heldTop = empty ? sceneRect(empty).top() : 0; });
    // The refresh fires even when the model is empty or missing.
    QCOMPARE(list->property("refreshes").toInt(), 1);
    if (shown)
        QVERIFY(heldTop > restingTop + 50);
}

STATION_TEST_MAIN(TstPullToRefresh)
#include "tst_pull_to_refresh.moc"
