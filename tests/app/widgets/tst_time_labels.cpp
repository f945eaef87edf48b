/*
 * Tests the time labels (countdown, elapsed counter and templated countdown) against a fake clock.
 * init puts a TimeCenterService, whose clock returns m_fakeNow, into a fresh AppContext, makes
 * that context current and starts the service's timer. Tests of the state classes call setNowMs
 * directly. Tests of the QML widgets load them through WidgetTestHost and move the shared clock
 * with setClock, which waits until the service has read the new time. Together they check texts,
 * colours, when the finish signal fires, and that labels only update when the whole second changes
 * or when they are shown again.
 */
#include "support/test_app.h"
#include "app/app_context.h"
#include "app/services/time_center_service.h"
#include "app/widgets/common_countdown_view.h"
#include "app/widgets/counter_view.h"
#include "app/widgets/template_countdown_view.h"
#include "app/widgets/widget_test_host.h"
#include "app/widgets/worker_card.h"
#include "support/test_base.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {
// A moment well inside a second, so that flooring shows.
constexpr qint64 base = 1'700'000'000;
// Times are compared in whole seconds of the clock: at base + 999 ms, an end of base + 45 still
// reads 45 seconds, not 44.
constexpr qint64 nowMs = base * 1000 + 999;
// The expected colours: blue for a countdown with time left, red once overdue, grey for a template
// label with time left.
const QRgb blue = 0xFF0855F2;
const QRgb red = 0xFFF44336;
const QRgb grey = 0xFF333333;
} // namespace

class TstTimeLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void countdownTexts_data();
    void countdownTexts();
    void finishesOnceThroughZero();
    void finishesAfterASkippedSecond();
    void neverFinishesWhenShownOverdue_data();
    void neverFinishesWhenShownOverdue();
    void templateTexts_data();
    void templateTexts();
    void templateIcons_data();
    void templateIcons();
    void elapsedTexts_data();
    void elapsedTexts();

    void labelsFollowTheOnceASecondValue();
    void hiddenLabelsLeaveTheClockAlone();
    void countdownView();
    void templateView();
    void workStateChip_data();
    void workStateChip();
    void staffRow();

private:
    // The service reads the fake clock on its own timer, so this waits until currentTimeMs reports
    // the new value before the test checks any label.
    void setClock(qint64 ms)
    {
        m_fakeNow = ms;
        QTRY_COMPARE(m_clock->currentTimeMs(), ms);
    }

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TimeCenterService> m_clock;
    // Read by the clock lambda installed in init; init sets it back to nowMs before each test.
    qint64 m_fakeNow = nowMs;
};

// The clock is installed and the context made current before anything loads, so every widget a
// test builds finds this service.
void TstTimeLabels::init()
{
    m_context = std::make_unique<AppContext>();
    m_clock = std::make_unique<TimeCenterService>();
    m_fakeNow = nowMs;
    m_clock->setClock([this] { return m_fakeNow; });
    m_context->setTimeCenterService(m_clock.get());
    TestApp::setCurrent(m_context.get());
    m_clock->runTimer();
}

// The context is cleared first, then the service and context are freed in the reverse order of
// their making.
void TstTimeLabels::cleanup()
{
    TestApp::setCurrent(nullptr);
    m_clock.reset();
    m_context.reset();
}

// Minutes are floored: 119 s reads as 1 minute. Under 60 s the label counts seconds, and exactly
// now reads 0 s and is not yet overdue. Overdue starts 1 s past the end. A double from QML counts
// like an integer, and a missing or zero end time gives no text and no overdue state.
void TstTimeLabels::countdownTexts_data()
{
    QTest::addColumn<QVariant>("endTime");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overdue");

    QTest::newRow("90 s ahead") << QVariant(base + 90) << u"剩余1分"_s << false;
    QTest::newRow("119 s ahead rounds down") << QVariant(base + 119) << u"剩余1分"_s << false;
    QTest::newRow("60 s ahead") << QVariant(base + 60) << u"剩余1分"_s << false;
    QTest::newRow("59 s ahead") << QVariant(base + 59) << u"剩余59秒"_s << false;
    QTest::newRow("45 s ahead") << QVariant(base + 45) << u"剩余45秒"_s << false;
    QTest::newRow("exactly now") << QVariant(base) << u"剩余0秒"_s << false;
    QTest::newRow("1 s past") << QVariant(base - 1) << u"超时1秒"_s << true;
    QTest::newRow("30 s past") << QVariant(base - 30) << u"超时30秒"_s << true;
    QTest::newRow("59 s past") << QVariant(base - 59) << u"超时59秒"_s << true;
    QTest::newRow("60 s past") << QVariant(base - 60) << u"超时1分"_s << true;
    QTest::newRow("61 s past") << QVariant(base - 61) << u"超时1分"_s << true;
    QTest::newRow("a QML number") << QVariant(double(base + 45)) << u"剩余45秒"_s << false;
    // No end time: nothing to show, rather than tens of millions of minutes late.
    QTest::newRow("absent") << QVariant() << QString() << false;
    QTest::newRow("zero") << QVariant(qint64(0)) << QString() << false;
}

// The text stays empty until setNowMs has been called once. Only the overdue case turns the colour
// red.
void TstTimeLabels::countdownTexts()
{
    QFETCH(QVariant, endTime);
    QFETCH(QString, text);
    QFETCH(bool, overdue);
    CommonCountdownState state;
    state.setPrefix(u"剩余"_s);
    state.setOvertimePrefix(u"超时"_s);
    state.setEndTime(endTime);
    QVERIFY(state.text().isEmpty()); // empty until the clock has ticked
    state.setNowMs(nowMs);
    QCOMPARE(state.text(), text);
    QCOMPARE(state.overdue(), overdue);
    QCOMPARE(state.currentColor().rgba(), overdue ? red : blue);
}

// The loop ends at base + 3999 ms, which is 1 s past the end; with no prefix set, the label reads
// "1秒". Although hundreds of millisecond updates fall inside the zero second, finish fires only
// once.
void TstTimeLabels::finishesOnceThroughZero()
{
    CommonCountdownState state;
    state.setEndTime(base + 2);
    QSignalSpy finished(&state, &CommonCountdownState::finish);
    // Every millisecond for four seconds: hundreds of changes fall into the zero second.
    for (qint64 ms = base * 1000; ms < (base + 4) * 1000; ++ms)
        state.setNowMs(ms);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(state.text(), u"1秒"_s);
    QVERIFY(state.overdue());

    // A new end time is a new count, which finishes again.
    state.setEndTime(base + 10);
    state.setNowMs((base + 10) * 1000);
    QCOMPARE(finished.count(), 2);
}

// The clock jumps from 2 s before the end to 3 s after it. finish fires on that first update past
// the end, and not again on the next one.
void TstTimeLabels::finishesAfterASkippedSecond()
{
    CommonCountdownState state;
    state.setEndTime(base + 2);
    QSignalSpy finished(&state, &CommonCountdownState::finish);
    state.setNowMs(base * 1000);
    // The app was in the background across the end time: no change ever saw 0.
    state.setNowMs((base + 5) * 1000);
    QCOMPARE(finished.count(), 1);
    state.setNowMs((base + 6) * 1000);
    QCOMPARE(finished.count(), 1);
}

// A label first ticked after its end, or one with no end time, never finishes. One first ticked
// inside the zero second finishes once.
void TstTimeLabels::neverFinishesWhenShownOverdue_data()
{
    QTest::addColumn<QVariant>("endTime");
    QTest::addColumn<int>("finishes");
    QTest::newRow("already past") << QVariant(base - 5) << 0;
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("first seen at zero") << QVariant(base) << 1;
}

void TstTimeLabels::neverFinishesWhenShownOverdue()
{
    QFETCH(QVariant, endTime);
    QFETCH(int, finishes);
    CommonCountdownState state;
    QSignalSpy finished(&state, &CommonCountdownState::finish);
    state.setEndTime(endTime);
    // Steps of 7 ms over three seconds reach every second in turn without landing on each
    // millisecond.
    for (qint64 ms = base * 1000; ms < (base + 3) * 1000; ms += 7)
        state.setNowMs(ms);
    QCOMPARE(finished.count(), finishes);
}

// ${timestamp} is replaced by the remaining or overdue time, and only its first occurrence is. The
// normal template is used while time remains and the overtime one when late, in red. A placeholder
// replaces the text but its colour still follows the time. A missing overtime template gives empty
// red text, and a timestamp of 0 or none counts as overdue.
void TstTimeLabels::templateTexts_data()
{
    QTest::addColumn<QVariant>("timestamp");
    QTest::addColumn<QVariant>("normal");
    QTest::addColumn<QVariant>("overTime");
    QTest::addColumn<QVariant>("placeholder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("color");

    const QVariant none;
    const QVariant normal = u"距离到站${timestamp}"_s;
    const QVariant late = u"已晚点${timestamp}"_s;
    QTest::newRow("remaining") << QVariant(base + 90) << normal << late << none << u"距离到站1分"_s << grey;
    QTest::newRow("overdue") << QVariant(base - 30) << normal << late << none << u"已晚点30秒"_s << red;
    QTest::newRow("only the first placeholder")
        << QVariant(base + 45) << QVariant(u"${timestamp}|${timestamp}"_s) << late << none
        << u"45秒|${timestamp}"_s << grey;
    QTest::newRow("template without placeholder")
        << QVariant(base + 45) << QVariant(u"即将到站"_s) << late << none << u"即将到站"_s << grey;
    QTest::newRow("placeholder wins")
        << QVariant(base + 90) << normal << late << QVariant(u"已到站"_s) << u"已到站"_s << grey;
    QTest::newRow("placeholder turns red")
        << QVariant(base - 1) << normal << late << QVariant(u"已到站"_s) << u"已到站"_s << red;
    QTest::newRow("side without template")
        << QVariant(base - 1) << normal << none << none << QString() << red;
    QTest::newRow("no timestamp, placeholder")
        << QVariant(qint64(0)) << normal << late << QVariant(u"已到站"_s) << u"已到站"_s << red;
    QTest::newRow("no timestamp at all") << none << normal << late << none << QString() << red;
}

void TstTimeLabels::templateTexts()
{
    QFETCH(QVariant, timestamp);
    QFETCH(QVariant, normal);
    QFETCH(QVariant, overTime);
    QFETCH(QVariant, placeholder);
    QFETCH(QString, text);
    QFETCH(QRgb, color);
    TemplateCountdownState state;
    state.setTimestamp(timestamp);
    state.setNormalTemplate(normal);
    state.setOverTimeTemplate(overTime);
    state.setPlaceholder(placeholder);
    state.setNowMs(nowMs);
    QCOMPARE(state.text(), text);
    QCOMPARE(state.color().rgba(), color);
    // showsPlaceholder is true exactly when a placeholder was given, whatever the time.
    QCOMPARE(state.showsPlaceholder(), placeholder.isValid());
}

// Indexes 1 to 4 map to their icons, whether stored as int or qint64; any other value, or none,
// gives an empty path.
void TstTimeLabels::templateIcons_data()
{
    QTest::addColumn<QVariant>("index");
    QTest::addColumn<QString>("icon");
    QTest::newRow("1") << QVariant(1) << u"assets/svg/waiting_order.svg"_s;
    QTest::newRow("2") << QVariant(2) << u"assets/svg/wait_load.svg"_s;
    QTest::newRow("3") << QVariant(3) << u"assets/svg/departed.svg"_s;
    QTest::newRow("4") << QVariant(qint64(4)) << u"assets/svg/arrived.svg"_s;
    QTest::newRow("5") << QVariant(5) << QString();
    QTest::newRow("absent") << QVariant() << QString();
}

void TstTimeLabels::templateIcons()
{
    QFETCH(QVariant, index);
    QFETCH(QString, icon);
    QCOMPARE(TemplateCountdownState::iconFor(index), icon);
}

// Texts start with a space and use hours, minutes and seconds: a start 65 s back reads " 1分5秒",
// and 5400 s back reads " 1时30分". A start ahead of now reads 0 s, and no start gives no text.
void TstTimeLabels::elapsedTexts_data()
{
    QTest::addColumn<QVariant>("startTime");
    QTest::addColumn<QString>("text");
    QTest::newRow("just now") << QVariant(base) << u" 0秒"_s;
    QTest::newRow("65 s") << QVariant(base - 65) << u" 1分5秒"_s;
    QTest::newRow("90 min") << QVariant(base - 5400) << u" 1时30分"_s;
    // A start ahead of the device clock is not a clock running backwards.
    QTest::newRow("start in the future") << QVariant(base + 30) << u" 0秒"_s;
    QTest::newRow("no start") << QVariant() << QString();
}

void TstTimeLabels::elapsedTexts()
{
    QFETCH(QVariant, startTime);
    QFETCH(QString, text);
    CounterState state;
    state.setStartTime(startTime);
    state.setNowMs(nowMs);
    QCOMPARE(state.text(), text);
}

// Both labels start in the second of `base`.
void TstTimeLabels::labelsFollowTheOnceASecondValue()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Column {
        CommonCountdownView { objectName: "countdown"; endTime: 1700000090; prefix: "剩余" }
        CounterView { objectName: "counter"; startTime: 1700000000 }
    })"));
    auto *countdown = host.find(u"countdown"_s)->findChild<CommonCountdownState *>();
    auto *counter = host.find(u"counter"_s)->findChild<CounterState *>();
    QVERIFY(countdown && counter);
    QSignalSpy countdownTicks(countdown, &CommonCountdownState::nowMsChanged);
    QSignalSpy counterTicks(counter, &CounterState::nowMsChanged);
    QSignalSpy clockTicks(m_clock.get(), &TimeCenterService::currentTimeMsChanged);
    // Many millisecond changes inside one second reach no label.
    for (qint64 ms = base * 1000 + 1; ms < base * 1000 + 999; ms += 50)
        setClock(ms);
    // The service reports each of about twenty sub-second changes, yet neither label's nowMs moves
    // until the whole second changes.
    QVERIFY(clockTicks.count() >= 19);
    QCOMPARE(countdownTicks.count(), 0);
    QCOMPARE(counterTicks.count(), 0);
    // Crossing into base + 1 s reaches each label exactly once, and the counter then reads " 1秒".
    setClock((base + 1) * 1000);
    QCOMPARE(countdownTicks.count(), 1);
    QCOMPARE(counterTicks.count(), 1);
    QCOMPARE(host.find(u"counter"_s)->property("text").toString(), u" 1秒"_s);
}

// A hidden tab's or a covered page's counters and countdowns do not listen to
// the clock (so that an idle app draws nothing and its clock sleeps), and show
// the time of the moment they are shown again.
void TstTimeLabels::hiddenLabelsLeaveTheClockAlone()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Column {
        CounterView { objectName: "counter"; startTime: 1700000000 }
        TemplateCountdownView { objectName: "banner"; timestamp: 1700000090; normalTemplate: "剩余${timestamp}" }
    })"));
    QQuickItem *column = host.find(u"counter"_s)->parentItem();
    auto *counter = host.find(u"counter"_s)->findChild<CounterState *>();
    auto *banner = host.find(u"banner"_s)->findChild<TemplateCountdownState *>();
    QVERIFY(counter && banner);
    QSignalSpy counterTicks(counter, &CounterState::nowMsChanged);
    QSignalSpy bannerTicks(banner, &TemplateCountdownState::nowMsChanged);
    // While the column is hidden, five whole seconds pass without either label's nowMs changing.
    // Showing it again makes both labels take the current time at once, so the counter jumps
    // straight to " 5秒".
    column->setVisible(false);
    for (qint64 second = base + 1; second <= base + 5; ++second)
        setClock(second * 1000);
    QCOMPARE(counterTicks.count(), 0);
    QCOMPARE(bannerTicks.count(), 0);
    column->setVisible(true);
    QCOMPARE(counter->nowMs(), (base + 5) * 1000);
    QCOMPARE(banner->nowMs(), (base + 5) * 1000);
    QCOMPARE(host.find(u"counter"_s)->property("text").toString(), u" 5秒"_s);
}

void TstTimeLabels::countdownView()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Item {
        property int finishes: 0
        CommonCountdownView {
            objectName: "countdown"
            endTime: 1700000002
            prefix: "到站剩余"
            overtimePrefix: "到站已晚点"
            onFinish: parent.finishes++
        }
        // A page that names the remaining colour still sees red when overdue.
        CommonCountdownView {
            objectName: "coloured"
            endTime: 1700000002
            color: "#FF00AA00"
        }
    })"));
    auto *label = host.find(u"countdown"_s);
    auto *coloured = host.find(u"coloured"_s);
    // Two seconds remain at the start, shown in blue. The second label keeps its own colour while
    // time remains.
    QCOMPARE(label->property("text").toString(), u"到站剩余2秒"_s);
    QCOMPARE(label->property("currentColor").value<QColor>().rgba(), blue);
    QCOMPARE(coloured->property("currentColor").value<QColor>().rgba(), 0xFF00AA00u);
    QCOMPARE(label->property("font").value<QFont>().pixelSize(), 14);

    // Half a second into the end second reads 0 s and fires finish once. 33 s later the label
    // reads 31 s overdue and both labels turn red, while finish stays at 1.
    setClock((base + 2) * 1000 + 500);
    QCOMPARE(label->property("text").toString(), u"到站剩余0秒"_s);
    QCOMPARE(host.root()->property("finishes").toInt(), 1);
    setClock((base + 33) * 1000);
    QCOMPARE(label->property("text").toString(), u"到站已晚点31秒"_s);
    QCOMPARE(label->property("currentColor").value<QColor>().rgba(), red);
    QCOMPARE(coloured->property("currentColor").value<QColor>().rgba(), red);
    QCOMPARE(host.root()->property("finishes").toInt(), 1);
    QVERIFY(host.warnings().isEmpty());
}

void TstTimeLabels::templateView()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Column {
        TemplateCountdownView {
            objectName: "banner"
            timestamp: 1700000090; normalTemplate: "预计${timestamp}后到站"
            overTimeTemplate: "已晚点${timestamp}"; iconIndex: 3
        }
        TemplateCountdownView {
            objectName: "arrived"
            timestamp: 1699999990; placeholder: "已到站"; iconIndex: 4
        }
        TemplateCountdownView {
            objectName: "noIcon"
            timestamp: 1700000030; normalTemplate: "剩余${timestamp}"; iconIndex: 5
        }
        TemplateCountdownView {
            objectName: "noTime"
            placeholder: "待定"
        }
    })"));
    auto *banner = host.find(u"banner"_s);
    auto *text = banner->findChild<QQuickItem *>(u"templateText"_s);
    auto *icon = banner->findChild<QQuickItem *>(u"templateIcon"_s);
    // Index 3 shows the departed icon, 16 high and tinted like the text. The text starts 5 points
    // to the right of the icon.
    QCOMPARE(text->property("text").toString(), u"预计1分后到站"_s);
    QCOMPARE(text->property("color").value<QColor>().rgba(), grey);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->property("source").toString(), u"assets/svg/departed.svg"_s);
    QCOMPARE(icon->property("color").value<QColor>().rgba(), grey);
    QCOMPARE(icon->height(), 16.0);
    QCOMPARE(text->x(), icon->width() + 5);

    // The timestamp is past, so the placeholder shows in red; the icon is hidden and the text
    // starts at 0.
    auto *arrived = host.find(u"arrived"_s);
    QCOMPARE(arrived->findChild<QQuickItem *>(u"templateText"_s)->property("text").toString(), u"已到站"_s);
    QCOMPARE(arrived->findChild<QQuickItem *>(u"templateText"_s)->property("color").value<QColor>().rgba(),
             red);
    QVERIFY(!arrived->findChild<QQuickItem *>(u"templateIcon"_s)->isVisible());
    QCOMPARE(arrived->findChild<QQuickItem *>(u"templateText"_s)->x(), 0.0);

    // No time at all counts as long past: the placeholder is red.
    auto *noTime = host.find(u"noTime"_s)->findChild<QQuickItem *>(u"templateText"_s);
    QCOMPARE(noTime->property("text").toString(), u"待定"_s);
    QCOMPARE(noTime->property("color").value<QColor>().rgba(), red);

    // Index 5 has no icon, so the icon is hidden, but the text keeps the 5-point offset.
    auto *noIcon = host.find(u"noIcon"_s);
    QVERIFY(!noIcon->findChild<QQuickItem *>(u"templateIcon"_s)->isVisible());
    QCOMPARE(noIcon->findChild<QQuickItem *>(u"templateText"_s)->property("text").toString(), u"剩余30秒"_s);
    QCOMPARE(noIcon->findChild<QQuickItem *>(u"templateText"_s)->x(), 5.0);

    // The look: the icon really is drawn in the label's colour.
    const QImage image = host.window().grabWindow();
    bool tinted = false;
    for (int y = 0; y < 16 && !tinted; ++y)
        for (int x = 0; x < int(icon->width()) && !tinted; ++x)
            tinted = image.pixel(icon->mapToScene(QPointF(x, y)).toPoint()) == grey;
    QVERIFY(tinted);
    QVERIFY(host.warnings().isEmpty());
}

// 1699999935 is base - 65, so a chip that shows its elapsed time reads " 1分5秒". A start time of 0,
// or none at all, hides the counter. An unknown code shows no label but still has its own colours
// and counter.
void TstTimeLabels::workStateChip_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("elapsed");
    QTest::addColumn<QRgb>("text");
    QTest::addColumn<QRgb>("background");
    QTest::newRow("delivering for 65 s") << QByteArray("workingState: 4; workingStateTime: 1699999935")
                                         << u"配送中"_s << true << 0xFF0855F2u << 0xFFE4F2FAu;
    QTest::newRow("start time 0") << QByteArray("workingState: 4; workingStateTime: 0") << u"配送中"_s
                                  << false << 0xFF0855F2u << 0xFFE4F2FAu;
    QTest::newRow("no start time") << QByteArray("workingState: 0") << u"休息中"_s << false << 0xFF98989Au
                                   << 0xFFECEEF0u;
    QTest::newRow("unknown code") << QByteArray("workingState: 7; workingStateTime: 1699999935") << QString()
                                  << true << 0xFF767777u << 0xFFE9F9E7u;
}

void TstTimeLabels::workStateChip()
{
    QFETCH(QByteArray, fields);
    QFETCH(QString, label);
    QFETCH(bool, elapsed);
    QFETCH(QRgb, text);
    QFETCH(QRgb, background);
    WidgetTestHost host;
    // The field text is spliced into the chip's QML, so each row's fields must be valid QML
    // property assignments.
    QVERIFY(host.load("WorkTagWithCount { objectName: 'chip'; " + fields + " }"));
    auto *chip = host.find(u"chip"_s);
    auto *labelItem = host.find(u"workStateText"_s);
    // Only a chip with a start time builds its counter.
    auto *elapsedItem = host.find(u"workStateElapsed"_s);
    QCOMPARE(labelItem->property("text").toString(), label);
    QCOMPARE(labelItem->property("color").value<QColor>().rgba(), text);
    QCOMPARE(chip->property("color").value<QColor>().rgba(), background);
    // The border takes the text colour in every row.
    QCOMPARE(chip->property("border").value<QObject *>()->property("color").value<QColor>().rgba(), text);
    QCOMPARE(chip->height(), 22.0);
    // The counter item may not exist at all, so a null item counts as not shown.
    QCOMPARE(elapsedItem && elapsedItem->isVisible(), elapsed);
    if (elapsed) {
        QCOMPARE(elapsedItem->property("text").toString(), u" 1分5秒"_s);
        QCOMPARE(elapsedItem->property("color").value<QColor>().rgba(), text);
    }
    QVERIFY(host.warnings().isEmpty());
}

void TstTimeLabels::staffRow()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Column {
        width: 390
        RiderItemWidget {
            objectName: "partTime"
            showCounts: true
        }
        RiderItemWidget {
            objectName: "fullTime"
            showCounts: true
        }
    })",
                      {390, 400}));
    // The rows load with no rider and receive their WorkerCard values afterward. The next frame
    // lets their bindings catch up before anything is read.
    WorkerCard partTime;
    partTime.name = u"王小明"_s;
    partTime.partTime = true;
    partTime.workingState = 4;
    partTime.workingStateTime = 1699999935;
    partTime.takingOrderCount = 2;
    partTime.maxOrderCount = 8;
    WorkerCard fullTime;
    fullTime.workingState = 1;
    auto *row = host.find(u"partTime"_s);
    row->setProperty("rider", QVariant::fromValue(partTime));
    host.find(u"fullTime"_s)->setProperty("rider", QVariant::fromValue(fullTime));
    QVERIFY(host.nextFrame());
    // Finds a named descendant of one row, so the two rows' items of the same name are kept apart.
    const auto in = [](QQuickItem *parent, const char *name) {
        return Find::item(parent, QString::fromLatin1(name));
    };
    QCOMPARE(in(row, "riderName")->property("text").toString(), u"王小明"_s);
    QCOMPARE(in(row, "riderName")->property("font").value<QFont>().pixelSize(), 17);
    QCOMPARE(in(row, "workTypeText")->property("text").toString(), u"兼职"_s);
    QCOMPARE(in(row, "workStateText")->property("text").toString(), u"配送中"_s);
    QCOMPARE(in(row, "workStateElapsed")->property("text").toString(), u" 1分5秒"_s);
    // Counts are shown with a leading space. A count the card never set reads " 0".
    QCOMPARE(in(in(row, "takingCount"), "countValue")->property("text").toString(), u" 2"_s);
    QCOMPARE(in(in(row, "deliveringCount"), "countValue")->property("text").toString(), u" 0"_s);
    QCOMPARE(in(in(row, "maxCount"), "countValue")->property("text").toString(), u" 8"_s);
    // The row is narrower than the 390-point column it sits in.
    QCOMPARE(row->width(), 360.0);
    QCOMPARE(in(row, "riderCard")->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
    QVERIFY(in(row, "riderArrow")->isVisible());

    auto *other = host.find(u"fullTime"_s);
    QCOMPARE(in(other, "riderName")->property("text").toString(), QString());
    QCOMPARE(in(other, "workTypeText")->property("text").toString(), u"全职"_s);
    // The full-time card has no start time, so its row shows no elapsed counter.
    QVERIFY(!Find::visibleItem(other, u"workStateElapsed"_s));
    QCOMPARE(in(in(other, "maxCount"), "countValue")->property("text").toString(), u" 0"_s);
    // A 1-point gap under each row lets the page's background through.
    QCOMPARE(other->y(), row->height());
    QCOMPARE(row->height(), in(row, "riderCard")->height() + 1);
    QVERIFY(host.warnings().isEmpty());
}

STATION_TEST_MAIN(TstTimeLabels)
#include "tst_time_labels.moc"
