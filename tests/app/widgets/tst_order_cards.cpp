/*
 * Tests the order card at three levels. OrderCard's static helpers turn a TaskModel into an
 * OrderCardContent and format distances, weights and line-break hints. The OrderTaskItem QML card
 * is rendered from that content in a real window. TaskListModel and ValueListModel feed cards and
 * chip rows to lists. init builds a fresh TestApp with vehicle features on and a TimeCenterService
 * whose clock returns m_nowMs, so a test moves time just by assigning that field. Card fixtures
 * are named objects in a JSON file under DATA_DIR.
 */
#include "app/data/models/task_model.h"
#include "app/services/time_center_service.h"
#include "app/widgets/order_card.h"
#include "app/widgets/task_list_model.h"
#include "app/widgets/value_list_model.h"
#include "support/scene_find.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The fake clock's start, in milliseconds. Task times are in seconds, so the data rows use clockMs
// / 1000.
constexpr qint64 clockMs = 1700000000000; // 2023-11-15 06:13:20 in Asia/Shanghai

// Re-reads and parses the file on every call. A missing file aborts the whole run through qFatal.
// Unparsable JSON yields an empty object, which QJsonDocument::object returns for a null document.
QJsonObject fixtures()
{
    QFile file(QStringLiteral(DATA_DIR "/widgets/order_cards.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing order card fixtures");
    return QJsonDocument::fromJson(file.readAll()).object();
}

TaskModel taskFixture(const QString &name)
{
    // An unknown name yields an empty object, so the task is built from no fields at all.
    return TaskModel::fromJson(fixtures().value(name).toObject());
}

// A finished or unfinished order: its planned finish and finish times.
TaskModel timedTask(std::optional<qint64> plan, std::optional<qint64> finish)
{
    // A delivery type and a rider name are set, so the body has a chip to show once the task reads
    // as finished.
    TaskModel task;
    task.planFinishTime = plan;
    task.orderFinishTime = finish;
    task.deliveryType = 0;
    task.riderName = u"王五"_s;
    return task;
}

// Keeps the chips' order, so comparisons also check the order in which the body lists them.
QStringList chipNames(const QList<OrderBodyChip> &chips)
{
    QStringList names;
    for (const OrderBodyChip &chip : chips)
        names.append(chip.name);
    return names;
}
} // namespace

class TstOrderCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void distanceText_data();
    void distanceText();
    void finishedOrderTime_data();
    void finishedOrderTime();
    void twoReadingsOfFinishTimeZero_data();
    void twoReadingsOfFinishTimeZero();
    void autoLineBreaks_data();
    void autoLineBreaks();

    void weightAndNavigation();
    void cardVariants_data();
    void cardVariants();
    void longPressCopiesTheAddress();
    void countdownFollowsTheClock();
    void listBuildsCardsLazily();
    void changedRowsRedraw();
    void chipRowsFollowTheirList_data();
    void chipRowsFollowTheirList();

private:
    QQuickItem *createCard(const TaskModel &task);
    // A reusing list of order cards over `model`, shown.
    QQuickItem *createList(TaskListModel &model);

    std::unique_ptr<TestApp> m_app;
    std::unique_ptr<TimeCenterService> m_clock;
    qint64 m_nowMs = clockMs;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_card;
};

void TstOrderCards::init()
{
    // Any warning, including the errors logged by createCard or createList, fails the test.
    QTest::failOnWarning(QRegularExpression(u"."_s));
    m_app = std::make_unique<TestApp>();
    m_app->env.setVehicleEnabled(true);
    // Reset because an earlier test may have moved the clock forward.
    m_nowMs = clockMs;
    m_clock = std::make_unique<TimeCenterService>(&m_app->pushClient);
    // The lambda captures this, so the service must not outlive the test object; cleanup resets
    // it.
    m_clock->setClock([this] { return m_nowMs; });
    m_app->context.setTimeCenterService(m_clock.get());
    m_clock->init();
}

// Tears down in reverse order of dependency. The card or list, its window and its engine go before
// the service is unregistered from the context and destroyed, and the app goes last.
void TstOrderCards::cleanup()
{
    m_card.reset();
    m_window.reset();
    m_engine.reset();
    m_app->context.setTimeCenterService(nullptr);
    m_clock.reset();
    m_app.reset();
}

// The engine and a 390 × 400 window are created once per test and shared by later calls. Each call
// replaces m_card, which deletes the previous card. The card's content is computed in C++ by
// contentOf and passed as the "card" initial property. On failure the errors are logged and null
// is returned.
QQuickItem *TstOrderCards::createCard(const TaskModel &task)
{
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(u"qrc:/qt/qml"_s);
        if (AppContext *context = TestApp::current())
            AppContext::attach(*m_engine, context);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(390, 400);
    }
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\nimport Station\nOrderTaskItem { width: 390 }",
                      QUrl(u"qrc:/tests/Card.qml"_s));
    m_card.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{u"card"_s, QVariant::fromValue(OrderCard::contentOf(task))}})));
    if (!m_card) {
        qWarning() << component.errors();
        return nullptr;
    }
    // setParentItem only sets the visual parent, so m_card keeps owning the item while the window
    // renders it.
    m_card->setParentItem(m_window->contentItem());
    m_window->show();
    return m_card.get();
}

// Under 1000 metres the text is in metres, otherwise in kilometres, always with one decimal.
// 999.96 is below 1000, so it stays in metres and only then rounds to "1000.0m": the unit is
// chosen from the raw value.
void TstOrderCards::distanceText_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<QString>("text");
    QTest::newRow("metres") << 523.0 << u"523.0m"_s;
    QTest::newRow("kilometres") << 1500.0 << u"1.5km"_s;
    QTest::newRow("rounded after the unit is chosen") << 999.96 << u"1000.0m"_s;
    QTest::newRow("no distance") << 0.0 << u"0.0m"_s;
}

void TstOrderCards::distanceText()
{
    QFETCH(double, metres);
    QFETCH(QString, text);
    QCOMPARE(OrderCard::getDistance(metres), text);
}

// Lateness is finish minus plan, in seconds. Under 60 s it is shown in seconds, otherwise in whole
// minutes rounded down: 119 s shows 1 minute and 600 s shows 10. When the finish is at or before
// the plan, or there is no plan, or the plan is 0, the formatted finish time shows and late is
// false.
void TstOrderCards::finishedOrderTime_data()
{
    QTest::addColumn<QVariant>("plan"); // invalid: none
    QTest::addColumn<qint64>("finish");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("late");
    const qint64 t = clockMs / 1000;
    QTest::newRow("30 s late") << QVariant(t) << t + 30 << u"超时30秒"_s << true;
    QTest::newRow("59 s late") << QVariant(t) << t + 59 << u"超时59秒"_s << true;
    QTest::newRow("600 s late") << QVariant(t) << t + 600 << u"超时10分"_s << true;
    QTest::newRow("119 s late reads one minute") << QVariant(t) << t + 119 << u"超时1分"_s << true;
    QTest::newRow("on time") << QVariant(t + 100) << t << u"2023-11-15 06:13:20"_s << false;
    QTest::newRow("exactly at the plan") << QVariant(t) << t << u"2023-11-15 06:13:20"_s << false;
    // Without a plan there is no lateness, certainly not one counted from the epoch.
    QTest::newRow("no planned time") << QVariant() << t << u"2023-11-15 06:13:20"_s << false;
    QTest::newRow("planned time 0") << QVariant(qint64(0)) << t << u"2023-11-15 06:13:20"_s << false;
}

void TstOrderCards::finishedOrderTime()
{
    QFETCH(QVariant, plan);
    QFETCH(qint64, finish);
    QFETCH(QString, text);
    QFETCH(bool, late);
    // An invalid plan variant becomes std::nullopt. The finish time is always set, so every row is
    // finished and none of them counts down.
    const OrderCardContent card = OrderCard::contentOf(
        timedTask(plan.isValid() ? std::optional(plan.toLongLong()) : std::nullopt, finish));
    QVERIFY(card.finished);
    QCOMPARE(card.finishTime.text, text);
    QCOMPARE(card.finishTime.late, late);
    QVERIFY(!card.counting);
}

// The header counts a finish time of 0 as not finished (it counts down), the
// body as a finish time (the delivery chips show).
void TstOrderCards::twoReadingsOfFinishTimeZero_data()
{
    QTest::addColumn<QVariant>("finish"); // invalid: none
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("counting");
    QTest::addColumn<QStringList>("chips");
    // No finish time gives a running countdown with no chips. A finish time of 0 gives both the
    // countdown and the rider chip. A real finish time gives the finished state with the rider
    // chip.
    const qint64 t = clockMs / 1000;
    QTest::newRow("open") << QVariant() << false << true << QStringList();
    QTest::newRow("finish time 0") << QVariant(qint64(0)) << false << true << QStringList{u"riderChip"_s};
    QTest::newRow("finished") << QVariant(t) << true << false << QStringList{u"riderChip"_s};
}

void TstOrderCards::twoReadingsOfFinishTimeZero()
{
    QFETCH(QVariant, finish);
    QFETCH(bool, finished);
    QFETCH(bool, counting);
    QFETCH(QStringList, chips);
    // The plan lies 45 s after the clock's start. When counting, countdownEnd equals the plan in
    // seconds as a double; otherwise it is 0. The finish text is empty exactly when the task is
    // not finished.
    const qint64 plan = clockMs / 1000 + 45;
    const OrderCardContent card = OrderCard::contentOf(
        timedTask(plan, finish.isValid() ? std::optional(finish.toLongLong()) : std::nullopt));
    QCOMPARE(card.finished, finished);
    QCOMPARE(card.finishTime.text.isEmpty(), !finished);
    QCOMPARE(card.counting, counting);
    QCOMPARE(card.countdownEnd, counting ? double(plan) : 0.0);
    QCOMPARE(chipNames(card.bodyChips), chips);
}

// fixAutoLines puts a zero-width space (U+200B) between each two grapheme clusters, with none
// before the first or after the last. Text can then wrap at any cluster, while empty and
// one-character texts come back unchanged.
void TstOrderCards::autoLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fixed");
    const QString zwsp(QChar(0x200B));
    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("one character") << u"楼"_s << u"楼"_s;
    QTest::newRow("between every two")
        << u"3号 A"_s << (u"3"_s + zwsp + u"号"_s + zwsp + u" "_s + zwsp + u"A"_s);
    // An accent and a flag stay whole.
    QTest::newRow("grapheme clusters")
        << u"e\u0301\U0001F1E8\U0001F1F3"_s << (u"e\u0301"_s + zwsp + u"\U0001F1E8\U0001F1F3"_s);
}

void TstOrderCards::autoLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, fixed);
    QCOMPARE(OrderCard::fixAutoLines(text), fixed);
    // Removing every hint must give back the input, so the function only inserts characters and
    // never alters them.
    QCOMPARE(OrderCard::fixAutoLines(text).remove(QChar(0x200B)), text);
}

void TstOrderCards::weightAndNavigation()
{
    // At least one decimal is shown: 2 becomes "2.0", while 12.25 keeps both of its digits.
    QCOMPARE(OrderCard::weightText(2), u"2.0"_s);
    QCOMPARE(OrderCard::weightText(0.5), u"0.5"_s);
    QCOMPARE(OrderCard::weightText(12.25), u"12.25"_s);

    // The goods chip needs both counts.
    TaskModel goods;
    // A cargo count alone, or a weight alone, gives no body chip.
    goods.cargoNum = 3;
    QVERIFY(OrderCard::contentOf(goods).bodyChips.isEmpty());
    goods.cargoNum.reset();
    goods.cargoWeight = 2.0;
    QVERIFY(OrderCard::contentOf(goods).bodyChips.isEmpty());

    // Navigation needs both coordinates; a missing point is never a link to 0,0.
    const auto navigation = [](const QByteArray &point) {
        return OrderCard::contentOf(
            TaskModel::fromJson(QJsonDocument::fromJson(R"({"deliveryLocation":)" + point + "}").object()));
    };
    const OrderCardContent card = navigation(R"({"lat":39.9,"lng":116.4})");
    QVERIFY(card.canNavigate);
    QCOMPARE(card.navLatitude, 39.9);
    QCOMPARE(card.navLongitude, 116.4);
    QVERIFY(!navigation("null").canNavigate);
    QVERIFY(!navigation(R"({"lat":39.9})").canNavigate);
    QVERIFY(!navigation(R"({"lat":"39.9","lng":116.4})").canNavigate);
    QVERIFY(OrderCard::contentOf(taskFixture(u"pendingInner"_s)).canNavigate);
    QVERIFY(!OrderCard::contentOf(taskFixture(u"notAutoDispatch"_s)).canNavigate);
}

// Each expectation: "name" is shown; "!name" is not; "name=text" shows that
// text; "a>b" is b inside a; "name@property=value" compares a property;
// "chips=a,b" lists the body's chips in order.
void TstOrderCards::cardVariants_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("vehicleEnabled");
    QTest::addColumn<QStringList>("expected");

    auto row = [](const char *name, const char *fixture, bool vehicles, QStringList expected) {
        QTest::newRow(name) << QString::fromLatin1(fixture) << vehicles << expected;
    };
    row("pending, vehicle features on", "pendingInner", true,
        {u"title=鲜花订单"_s, u"vehicleChip"_s, u"vehicleChip@struck=false"_s, u"scannedChip"_s,
         u"preDispatchChip"_s, u"countdown=剩余1分"_s, u"countdown@color=#0855f2"_s, u"!finishTime"_s,
         u"navIcon"_s, u"distance=523.0m"_s, u"chips="_s, u"!abnormalStamp"_s, u"body@x=0"_s});
    row("vehicle chip hidden while vehicle features are off", "pendingInner", false,
        {u"!vehicleChip"_s, u"scannedChip"_s, u"preDispatchChip"_s});
    row("never auto-dispatched to a vehicle: struck; scanned shows only while pending", "notAutoDispatch",
        true,
        {u"vehicleChip@struck=true"_s, u"!scannedChip"_s, u"!preDispatchChip"_s, u"countdown=超时30秒"_s,
         u"countdown@color=#f44336"_s, u"distance=1.5km"_s});
    row("no delivery point: no navigation", "notAutoDispatch", true, {u"!navIcon"_s, u"distance=1.5km"_s});
    row("finished 30 s late, rider unknown", "finishedLateSeconds", true,
        {u"finishTime=超时30秒"_s, u"finishTime@color=#f44336"_s, u"!countdown"_s, u"chips=riderChip"_s,
         u"riderChip>chipText=骑手 未知"_s, u"distance=1000.0m"_s});
    row("finished 10 min late, spilled over", "finishedLateMinutes", true,
        {u"finishTime=超时10分"_s, u"chips=spillOverChip"_s, u"spillOverChip>chipText=外溢 张三"_s,
         u"distance=0.0m"_s});
    row("finished on time, self pick-up", "finishedOnTime", true,
        {u"finishTime=2023-11-15 06:13:20"_s, u"finishTime@color=#dd000000"_s, u"chips=selfPickUpChip"_s,
         u"selfPickUpChip>chipText=自提"_s});
    row("finished without a planned time shows its finish time", "finishedWithoutPlan", true,
        {u"finishTime=2023-11-15 06:13:20"_s, u"!countdown"_s, u"riderChip>chipText=骑手 李四"_s});
    row("open without a planned time shows no countdown", "openWithoutPlan", true,
        {u"!countdown"_s, u"!finishTime"_s, u"chips="_s});
    row("finish time 0: countdown in the header, rider chip in the body", "finishTimeZero", true,
        {u"countdown=剩余45秒"_s, u"!finishTime"_s, u"chips=riderChip"_s, u"riderChip>chipText=骑手 王五"_s});
    row("goods and cargo space", "goods", true,
        {u"chips=goodsChip,cargoSpaceChip"_s, u"goodsChip>chipText=包裹 3件 2.0kg"_s,
         u"cargoSpaceChip>chipText=货位B2"_s, u"goodsChip@color=#fef4dd"_s});
    row("relay never shows the cargo space", "relay", true,
        {u"chips=goodsChip"_s, u"goodsChip>chipText=包裹 1件 0.5kg"_s});
    row("loading body sits 15 further in", "loading", true, {u"body@x=15"_s, u"countdown"_s});
    row("cabinet chip", "cabinet", true,
        {u"chips=cabinetChip"_s, u"cabinetChip>chipText=012车 "_s, u"cabinetChip>chipTail= 3箱"_s});
    row("short vehicle name shows whole", "shortVehicle", true,
        {u"cabinetChip>chipText=A7车 "_s, u"cabinetChip>chipTail= 1箱"_s});
    row("cabinet without a vehicle holds its line alone", "cabinetWithoutVehicle", true,
        {u"chips=cabinetChip"_s, u"cabinetChip>chipText="_s, u"!cabinetChip>chipTail"_s});
    row("pick-up exception stamp", "abnormalTake", true, {u"abnormalStamp@source~abnormal_take.png"_s});
    row("delivery exception stamp", "abnormalDeliver", true,
        {u"abnormalStamp@source~abnormal_deliver.png"_s});
    row("other exceptions have no stamp", "abnormalOther", true, {u"!abnormalStamp"_s});
    row("box order: packages, orders and vehicle in place of the body", "box", true,
        {u"header"_s, u"!body"_s, u"boxPackagesChip>chipText=包裹 2箱 5单"_s,
         u"boxVehicleChip>chipText=0012车"_s});
    row("box order without its extension counts 0", "boxWithoutExtension", true,
        {u"boxPackagesChip>chipText=包裹 0箱 0单"_s, u"boxVehicleChip>chipText=Z9车"_s});
}

void TstOrderCards::cardVariants()
{
    QFETCH(QString, fixture);
    QFETCH(bool, vehicleEnabled);
    QFETCH(QStringList, expected);

    // Set before the card is created, so the card sees the row's vehicle setting.
    m_app->env.setVehicleEnabled(vehicleEnabled);
    QQuickItem *card = createCard(taskFixture(fixture));
    QVERIFY(card);
    // Waits until the clock service reports a current second, so countdown texts derived from it
    // exist before they are read.
    QTRY_VERIFY(m_clock->currentSecondMs() != 0);

    for (QString expectation : expected) {
        const bool absent = expectation.startsWith(u'!');
        if (absent)
            expectation.remove(0, 1);
        // Lists the visible, named children of the visible "chips" item in child order and
        // compares them joined by commas. "chips=" therefore expects none, and mid(6) strips the
        // prefix.
        if (expectation.startsWith(u"chips="_s)) {
            QStringList shown;
            QQuickItem *chips = Find::visibleItem(card, u"chips"_s);
            QVERIFY(chips);
            for (QQuickItem *chip : chips->childItems()) {
                if (chip->isVisible() && !chip->objectName().isEmpty())
                    shown.append(chip->objectName());
            }
            QCOMPARE(shown.join(u','), expectation.mid(6));
            continue;
        }
        // The path is the text before the first "=" and the value is everything after it. For
        // example, "cabinetChip>chipTail= 3箱" reads the text of chipTail inside cabinetChip and
        // compares it with " 3箱". A "~" in the path moves the suffix into value. An "@" selects
        // the property, which is "text" when none is given.
        QString path = expectation.section(u'=', 0, 0);
        QString property;
        QString value = expectation.section(u'=', 1);
        const bool hasValue = expectation.contains(u'=');
        bool contains = false;
        if (path.contains(u'~')) {
            value = path.section(u'~', 1);
            path = path.section(u'~', 0, 0);
            contains = true;
        }
        if (path.contains(u'@')) {
            property = path.section(u'@', 1);
            path = path.section(u'@', 0, 0);
        }
        QQuickItem *item = card;
        // Each step searches the visible items below the previous match. A step that finds nothing
        // nulls every step after it.
        for (const QString &step : path.split(u'>')) {
            item = item ? Find::visibleItem(item, step) : nullptr;
        }
        // For "!" expectations only the path matters; the item must not be found visible.
        if (absent) {
            QVERIFY2(!item, qPrintable(expectation));
            continue;
        }
        QVERIFY2(item, qPrintable(expectation));
        // A bare name only checks that the item is visible.
        if (!hasValue && !contains)
            continue;
        const QString actual =
            item->property(property.isEmpty() ? "text" : property.toLatin1().constData()).toString();
        if (contains)
            QVERIFY2(actual.endsWith(value), qPrintable(expectation + u" got "_s + actual));
        else
            QCOMPARE(actual, value);
    }
}

void TstOrderCards::longPressCopiesTheAddress()
{
    // The fixture's address is shown with break hints; the check on the next lines relies on that.
    QQuickItem *card = createCard(taskFixture(u"pendingInner"_s));
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QQuickItem *address = Find::visibleItem(card, u"address"_s);
    QVERIFY(address);
    QVERIFY(address->property("text").toString().contains(QChar(0x200B)));

    // Cleared first, so the clipboard check cannot pass on content left by something else.
    QGuiApplication::clipboard()->clear();
    const QPoint at = address->mapToScene({10, 5}).toPoint();
    // The toast is awaited while the button is still held, so the copy happens on the long press
    // itself, not on release.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(m_app->toasts, QStringList{u"拷贝成功"_s});
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, at);
    // The address as the server sent it, blanks included, without the break hints.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"幸福小区 3号楼 2单元"_s);
    QCOMPARE(m_app->commonUtil.toastGravity(), CommonUtil::Gravity::Bottom);
}

void TstOrderCards::countdownFollowsTheClock()
{
    // The wait inside QTRY_VERIFY keeps looking until the countdown item exists, because it may
    // appear only after the clock's first tick.
    QQuickItem *card = createCard(taskFixture(u"finishTimeZero"_s)); // due 45 s after the clock's start
    QVERIFY(card);
    QQuickItem *countdown = nullptr;
    QTRY_VERIFY((countdown = Find::visibleItem(card, u"countdown"_s)));
    QTRY_COMPARE(countdown->property("text").toString(), u"剩余45秒"_s);

    // Within the same second nothing changes; the next seconds count down and past the end.
    m_nowMs = clockMs + 999;
    QTRY_COMPARE(m_clock->currentTimeMs(), clockMs + 999);
    QCOMPARE(countdown->property("text").toString(), u"剩余45秒"_s);
    // At 45 s, 0 s remain. At 46 s the order is 1 s late. At 106 s it is 61 s late, shown in whole
    // minutes as 1 minute.
    m_nowMs = clockMs + 45'000;
    QTRY_COMPARE(countdown->property("text").toString(), u"剩余0秒"_s);
    m_nowMs = clockMs + 46'000;
    QTRY_COMPARE(countdown->property("text").toString(), u"超时1秒"_s);
    m_nowMs = clockMs + 106'000;
    QTRY_COMPARE(countdown->property("text").toString(), u"超时1分"_s);
}

void TstOrderCards::listBuildsCardsLazily()
{
    TaskListModel model;
    // The tester checks the model's invariants through setTasks and append.
    QAbstractItemModelTester tester(&model);
    QList<TaskModel> tasks;
    const QJsonObject all = fixtures();
    for (int i = 0; i < 1000; ++i)
        tasks.append(TaskModel::fromJson(all.value(u"goods"_s).toObject()));
    model.setTasks(tasks);
    QCOMPARE(model.count(), 1000);
    model.append({TaskModel::fromJson(all.value(u"box"_s).toObject())});
    // Each row's card, as the list hands it to its delegates.
    QCOMPARE(model.data(model.index(1000), TaskListModel::CardRole).value<OrderCardContent>(),
             OrderCard::contentOf(TaskModel::fromJson(all.value(u"box"_s).toObject())));
    QVERIFY(model.card(1000).boxOrder);
    QVERIFY(!model.card(999).boxOrder);

    // createList stores the list in m_card. "built" counts delegates whose creation completed, and
    // with reuse a recycled card is not counted again. A 700 px view over 1001 rows must build
    // fewer than 40, so cards are made only for the visible rows.
    QVERIFY(createList(model));
    const int built = m_card->property("built").toInt();
    QVERIFY2(built > 0 && built < 40, qPrintable(QString::number(built)));
    QQuickItem *goods = Find::visibleItem(m_card.get(), u"goodsChip"_s);
    QVERIFY(goods);
}

// A list's cards follow its rows: a first page that replaces the rows and a
// next page redraw what the cards show, reused cards included.
void TstOrderCards::changedRowsRedraw()
{
    TaskListModel model;
    model.setTasks({taskFixture(u"goods"_s), taskFixture(u"cabinet"_s)});
    QQuickItem *list = createList(model);
    QVERIFY(list);
    // Finds the card for a row by its "orderCard" + index name, then a visible item inside it. It
    // returns null when either is missing.
    const auto shown = [list](int row, const QString &name) -> QQuickItem * {
        QQuickItem *card = Find::visibleItem(list, u"orderCard%1"_s.arg(row));
        return card ? Find::visibleItem(card, name) : nullptr;
    };
    const auto titleOf = [&shown](int row) {
        QQuickItem *title = shown(row, u"title"_s);
        return title ? title->property("text").toString() : QString();
    };
    // Waits because the list lays out its delegates after it is shown.
    QTRY_COMPARE(titleOf(0), u"货"_s);
    QVERIFY(shown(0, u"goodsChip"_s));
    QVERIFY(shown(1, u"cabinetChip"_s));

    // Row 1 keeps the same fixture while row 0 switches from goods to a late finished order. The
    // checks show that row 0's goods chip is gone and its finished texts show.
    model.setTasks({taskFixture(u"finishedLateSeconds"_s), taskFixture(u"cabinet"_s)});
    QTRY_COMPARE(titleOf(0), u"晚30秒"_s);
    QVERIFY(!shown(0, u"goodsChip"_s));
    QVERIFY(!shown(0, u"countdown"_s));
    QCOMPARE(shown(0, u"finishTime"_s)->property("text").toString(), u"超时30秒"_s);
    QVERIFY(shown(0, u"riderChip"_s));
    QCOMPARE(titleOf(1), u"柜"_s);

    // The appended box order shows its package chips instead of a body.
    model.append({taskFixture(u"box"_s)});
    QTRY_COMPARE(titleOf(2), u"箱单"_s);
    QVERIFY(!shown(2, u"body"_s));
    QVERIFY(shown(2, u"boxPackagesChip"_s));
}

// A card's chip rows follow each new list: only the rows by which it is
// longer or shorter come or go, the others report a change when they differ.
void TstOrderCards::chipRowsFollowTheirList_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("changed");

    // 1 → 3 rows inserts 2 and changes row 0 (a to b). 3 → 1 removes 2 and leaves row 0 unchanged.
    // Equal lengths only change the rows that differ, and the same list emits nothing.
    QTest::newRow("longer") << QStringList{u"a"_s} << QStringList{u"b"_s, u"c"_s, u"d"_s} << 2 << 0 << 1;
    QTest::newRow("shorter") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s} << 0 << 2 << 0;
    QTest::newRow("same length") << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"c"_s} << 0 << 0 << 1;
    QTest::newRow("emptied") << QStringList{u"a"_s, u"b"_s} << QStringList{} << 0 << 2 << 0;
    QTest::newRow("same list") << QStringList{u"a"_s} << QStringList{u"a"_s} << 0 << 0 << 0;
}

void TstOrderCards::chipRowsFollowTheirList()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, inserted);
    QFETCH(int, removed);
    QFETCH(int, changed);

    ValueListModel rows;
    // In QtTest mode, any broken model invariant during setValues fails the test.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    rows.setValues(before);
    int insertedRows = 0;
    int removedRows = 0;
    int changedRows = 0;
    // The counters add up the span of each signal, so the totals hold however the model splits its
    // changes into signals.
    connect(&rows, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) { insertedRows += last - first + 1; });
    connect(&rows, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex &, int first, int last) { removedRows += last - first + 1; });
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &first, const QModelIndex &last) {
                changedRows += last.row() - first.row() + 1;
            });
    rows.setValues(after);
    QCOMPARE(insertedRows, inserted);
    QCOMPARE(removedRows, removed);
    QCOMPARE(changedRows, changed);
    QStringList shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown.append(rows.data(rows.index(row), ValueListModel::ValueRole).toString());
    QCOMPARE(shown, after);
}

// Always builds a fresh engine and a 390 × 700 window, replacing any left by createCard. The list
// goes into m_card, so cleanup deletes it before its window and engine. Returns null if the window
// is never exposed. With reuseItems, the Component.onCompleted counter runs only when a delegate
// is newly created.
QQuickItem *TstOrderCards::createList(TaskListModel &model)
{
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(u"qrc:/qt/qml"_s);
    if (AppContext *context = TestApp::current())
        AppContext::attach(*m_engine, context);
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(390, 700);
    QQmlComponent component(m_engine.get());
    component.setData(R"(
import QtQuick
import Station
PullToRefreshList {
    width: 390; height: 700
    reuseItems: true
    property int built: 0
    delegate: OrderTaskItem {
        required property int index
        objectName: "orderCard" + index
        width: ListView.view.width
        showType: TaskItemShowType.Finished
        Component.onCompleted: ListView.view.built++
    }
})",
                      QUrl(u"qrc:/tests/List.qml"_s));
    m_card.reset(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"model"_s, QVariant::fromValue(&model)}})));
    if (!m_card) {
        qWarning() << component.errors();
        return nullptr;
    }
    m_card->setParentItem(m_window->contentItem());
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get()) ? m_card.get() : nullptr;
}

STATION_TEST_MAIN(TstOrderCards)
#include "tst_order_cards.moc"
