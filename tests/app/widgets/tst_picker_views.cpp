/*
 * UI tests for bottom sheets opened through DialogUtil on a StackWindow's navigator: the date
 * picker in range and single-day mode, the reassign-reason sheet with its keyboard handling, the
 * people picker, the map sheet and a power-waiting sheet, plus dismissal by dragging. Each test
 * creates a StackWindow, resets navigation to Home and opens a sheet to get its entry id. It then
 * finds items by objectName within that entry, taps them, and checks the callbacks and whether the
 * navigator still holds the id. The expected positions assume a 375 × 667 window, and each test
 * ends by checking that the window logged no warnings.
 */
#include "app/data/models/task_model.h"
#include "app/modules/shared/dialog_util.h"
#include "app/widgets/date_picker_view.h"
#include "support/stack_window.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// An iPhone keyboard with its suggestion bar, on a 667-point-tall screen.
constexpr qreal keyboard = 260;

// Uses a fixed "now" so the days and months shown are the same on every run. A range picker gets
// no day bounds. A single-day picker is bounded to now minus lookBackSeconds and now plus
// lookAheadSeconds. Returns the entry id that DialogUtil::open gives the sheet.
int openPicker(Navigator *navigator, bool range, std::optional<QDateTime> preselected,
               DatePickerState::RangeCallback onRange = {}, DatePickerState::DayCallback onDay = {})
{
    const QDateTime now(QDate(2024, 5, 15), QTime(14, 30));
    DatePickerState::Config config;
    config.isRange = range;
    if (!range) {
        config.minDay = now.addSecs(-DatePickerState::lookBackSeconds);
        config.maxDay = now.addSecs(DatePickerState::lookAheadSeconds);
    }
    config.startDay = preselected;
    config.onRangeConfirm = std::move(onRange);
    config.onDayConfirm = std::move(onDay);
    return DialogUtil::open(navigator, Navigator::Kind::Sheet, u"DatePickerView"_s,
                            new DatePickerState(std::move(config), now));
}

// Returns an empty string when the labelled line, its value or the value's visibility is missing,
// so a hidden line reads as empty.
QString footerValue(StackWindow &stack, int id, const QString &which)
{
    QQuickItem *label = stack.findIn(id, which);
    QQuickItem *value = label ? stack.find(u"value"_s, label) : nullptr;
    return value && value->isVisible() ? value->property("text").toString() : QString();
}

} // namespace

class TstPickerViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void datePickerShowsTheLastMonthAndTheChoice();
    void singleDayShowsTheDayTwice();
    void reasonSheetAboveTheKeyboard();
    void reasonSheetConfirmTurnsBlue();
    void peopleSheetRowsAndButtons();
    void mapSheetAndPowerSheet();
    void sheetDismissedByADownwardDrag();
};

void TstPickerViews::datePickerShowsTheLastMonthAndTheChoice()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    std::optional<QDateTime> start;
    // Starts as an invalid QDateTime, not nullopt, so the end check passes only once the callback
    // has assigned it.
    std::optional<QDateTime> end = QDateTime();
    const int id = openPicker(&stack.navigator, true, QDateTime(QDate(2024, 5, 1), QTime(9, 0)),
                              [&](std::optional<QDateTime> s, std::optional<QDateTime> e) {
                                  start = s;
                                  end = e;
                              });
    QQuickItem *view = stack.entryItem(id);
    QVERIFY(view);
    // The range picker takes 80% of the screen's height and, once its entry animation settles, its
    // top sits at 20%.
    QCOMPARE(view->height(), 667 * 0.8);

    QQuickItem *months = stack.findIn(id, u"datePickerMonths"_s);
    // Four months are listed, and the list opens scrolled to its end instead of its beginning.
    QCOMPARE(months->property("count").toInt(), 4);
    QTRY_VERIFY(months->property("atYEnd").toBool());
    QVERIFY(!months->property("atYBeginning").toBool());
    // The preselection shows from the first frame; the end line stays hidden.
    QCOMPARE(footerValue(stack, id, u"datePickerStart"_s), u"2024-05-01"_s);
    QCOMPARE(footerValue(stack, id, u"datePickerEnd"_s), QString());

    // Day cells are named by year, month and day without zero padding. Each cell is a seventh of
    // the 375-point width.
    QQuickItem *day = stack.findIn(id, u"day-2024-5-10"_s);
    QVERIFY(day);
    QCOMPARE(day->width(), 375.0 / 7);
    QTRY_VERIFY(StackWindow::near(view->mapToScene({0, 0}).y(), 667 * 0.2));
    stack.tap(day);
    QCOMPARE(footerValue(stack, id, u"datePickerEnd"_s), u"2024-05-10"_s);
    // The cells redraw with the choice: the tapped day ends the band, the days before it are in it.
    QVERIFY(day->property("info").value<DatePickerCell>().endpoint);
    QVERIFY(stack.findIn(id, u"day-2024-5-5"_s)->property("info").value<DatePickerCell>().selected);
    // A day past max's is drawn but takes no tap.
    stack.tap(stack.findIn(id, u"day-2024-5-20"_s));
    QCOMPARE(footerValue(stack, id, u"datePickerEnd"_s), u"2024-05-10"_s);

    stack.tap(stack.findIn(id, u"datePickerConfirm"_s));
    QCOMPARE(start, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    // The start keeps its preselected time, while the end is the tapped day at midnight.
    QCOMPARE(end, QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    QVERIFY(!stack.navigator.contains(id));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstPickerViews::singleDayShowsTheDayTwice()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    int calls = 0;
    const int id = openPicker(&stack.navigator, false, QDateTime(QDate(2024, 5, 15), QTime(8, 0)), {},
                              [&](std::optional<QDateTime>) { ++calls; });
    // In single mode the preselected day fills both the start line and the end line.
    QCOMPARE(footerValue(stack, id, u"datePickerStart"_s), u"2024-05-15"_s);
    QCOMPARE(footerValue(stack, id, u"datePickerEnd"_s), u"2024-05-15"_s);
    QTRY_VERIFY(stack.findIn(id, u"datePickerMonths"_s)->property("atYEnd").toBool());
    QTRY_VERIFY(StackWindow::near(stack.entryItem(id)->mapToScene({0, 0}).y(), 667 * 0.2));
    // Closing removes the sheet without calling the day callback.
    stack.tap(stack.findIn(id, u"datePickerClose"_s));
    QVERIFY(!stack.navigator.contains(id));
    QCOMPARE(calls, 0);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstPickerViews::reasonSheetAboveTheKeyboard()
{
    StackWindow stack(375, 667);
    stack.navigator.offAll(Page::Home);
    QList<std::pair<qint64, QString>> confirmed;
    TaskModel task;
    task.title = u"#12 幸福里 3 号楼 2 单元"_s;
    const int id = DialogUtil::showReassign(
        &stack.navigator,
        [&](const AbnormalType &reason, const QString &remark) {
            confirmed.append({reason.value, remark});
        },
        task, u"张三"_s);
    QQuickItem *view = stack.entryItem(id);
    // The sheet first sits with its top 500 points above the screen's bottom.
    QTRY_VERIFY(StackWindow::near(view->mapToScene({0, 0}).y(), 667.0 - 500));

    // The keyboard comes up for the remark: the panel shrinks to the room above it and scrolls.
    stack.pageStack()->setProperty("keyboardHeight", keyboard);
    QQuickItem *remark = stack.findIn(id, u"reasonRemark"_s);
    remark->forceActiveFocus();
    QTRY_VERIFY(StackWindow::near(view->height(), 667.0 - keyboard));
    QTRY_VERIFY(StackWindow::near(view->mapToScene({0, view->height()}).y(), 667.0 - keyboard));
    QVERIFY(view->mapToScene({0, 0}).y() >= 0);
    QQuickItem *scroller = stack.findIn(id, u"reasonScroller"_s);
    // An item counts as in view when its whole scene rectangle lies inside the scroller's visible
    // scene rectangle.
    const auto inView = [&](QQuickItem *item) {
        const QRectF shown = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return shown.contains(rect);
    };
    QTRY_VERIFY(inView(remark));
    // Typed through the input method, as a Chinese keyboard commits text.
    QInputMethodEvent typed;
    typed.setCommitString(u"  柜子满了 "_s);
    QVERIFY(stack.window()->focusObject() == remark);
    QGuiApplication::sendEvent(remark, &typed);
    // The field keeps the committed text exactly, leading and trailing spaces included.
    QCOMPARE(remark->property("text").toString(), u"  柜子满了 "_s);

    // A reason and the confirm button are reachable by scrolling.
    QQuickItem *reason = stack.findIn(id, u"reason-1"_s);
    scroller->setProperty("contentY", 0);
    QTRY_VERIFY(inView(reason));
    stack.tap(reason);
    QQuickItem *confirm = stack.findIn(id, u"reasonConfirm"_s);
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    QTRY_VERIFY(inView(confirm));
    stack.tap(confirm);
    // The callback gets the reason of "reason-1" with value 1 and the remark with its surrounding
    // spaces trimmed. Confirming leaves the sheet open.
    QCOMPARE(confirmed, (QList<std::pair<qint64, QString>>{{1, u"柜子满了"_s}}));
    QVERIFY(stack.navigator.contains(id));

    // Cancel closes the sheet without another callback.
    stack.tap(stack.findIn(id, u"reasonCancel"_s));
    QVERIFY(!stack.navigator.contains(id));
    QCOMPARE(confirmed.size(), 1);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstPickerViews::reasonSheetConfirmTurnsBlue()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    int calls = 0;
    TaskModel task;
    // A 60-character title makes the question wrap to two lines and truncate.
    task.title = QString(60, QChar(u'长'));
    const int id = DialogUtil::showReassign(
        &stack.navigator, [&](const AbnormalType &, const QString &) { ++calls; }, task, u"车 A"_s);
    QQuickItem *confirm = stack.findIn(id, u"reasonConfirm"_s);
    QTRY_VERIFY(StackWindow::near(stack.entryItem(id)->mapToScene({0, 0}).y(), 667.0 - 500));
    // With no reason chosen, confirm has the grey colour and a tap on it calls nothing.
    QCOMPARE(confirm->property("color").value<QColor>(), QColor(0xFF9E9E9E));
    stack.tap(confirm);
    QCOMPARE(calls, 0);

    QQuickItem *question = stack.findIn(id, u"reasonQuestion"_s);
    QCOMPARE(question->property("lineCount").toInt(), 2);
    QVERIFY(question->property("truncated").toBool());

    QQuickItem *reason = stack.findIn(id, u"reason-7"_s);
    // Reasons sit two to a row: (375 − 30) / 2 = 172.5 points each.
    QCOMPARE(reason->width(), (375.0 - 30) / 2);
    stack.tap(reason);
    QVERIFY(stack.find(u"reasonTick"_s, reason)
                ->property("source")
                .toUrl()
                .toString()
                .endsWith(u"/checked.png"_s));
    QCOMPARE(confirm->property("color").value<QColor>(), QColor(0xFF0855F2));
    stack.tap(confirm);
    QCOMPARE(calls, 1);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstPickerViews::peopleSheetRowsAndButtons()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    QList<Butlers> candidates;
    for (qint64 i = 1; i <= 3; ++i) {
        Butlers b;
        b.id = i;
        b.name = u"管家%1"_s.arg(i);
        b.workingState = i;
        candidates.append(b);
    }
    // The third butler has no name, and its row shows an empty name.
    candidates[2].name.reset(); // a butler without a name shows an empty name
    QList<QList<Butlers>> confirmed;
    const int id = DialogUtil::showSelectPeople(
        &stack.navigator, [&](const QList<Butlers> &chosen) { confirmed.append(chosen); }, candidates, {2});
    QQuickItem *view = stack.entryItem(id);
    // The people sheet takes 40% of the height, so its top settles at 60%.
    QCOMPARE(view->height(), 667 * 0.4);
    QTRY_VERIFY(StackWindow::near(view->mapToScene({0, 0}).y(), 667 * 0.6));

    const auto row = [&](int i) { return stack.findIn(id, u"person-"_s + QString::number(i)); };
    const auto ticked = [&](int i) { return row(i)->property("isChecked").toBool(); };
    QVERIFY(row(0) && row(1) && row(2));
    QCOMPARE(row(0)->height(), 44.0);
    QCOMPARE(stack.find(u"statusTagText"_s, row(1))->property("text").toString(), u"排队中"_s);
    QCOMPARE(stack.find(u"personName"_s, row(2))->property("text").toString(), QString());
    QVERIFY(!ticked(0) && ticked(1) && !ticked(2));

    stack.tap(row(0));
    QVERIFY(ticked(0));
    // With not every row ticked, the first tap ticks them all; the second tap clears them all.
    stack.tap(stack.findIn(id, u"peopleToggleAll"_s));
    QVERIFY(ticked(0) && ticked(1) && ticked(2));
    stack.tap(stack.findIn(id, u"peopleToggleAll"_s));
    QVERIFY(!ticked(0) && !ticked(1) && !ticked(2));
    stack.tap(row(2));
    stack.tap(row(1));

    stack.tap(stack.findIn(id, u"peopleConfirm"_s));
    QCOMPARE(confirmed.size(), 1);
    // The chosen butlers come back in the order they were tapped (row 2 then row 1), not in row
    // order, and confirming closes the sheet.
    QCOMPARE(confirmed.first(), (QList<Butlers>{candidates[2], candidates[1]}));
    QVERIFY(!stack.navigator.contains(id));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstPickerViews::mapSheetAndPowerSheet()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    QList<MapType> picked;
    const int map =
        DialogUtil::showMapSheetWith(&stack.navigator, [&](MapType type) { picked.append(type); });
    QQuickItem *cancel = stack.findIn(map, u"mapSheetCancel"_s);
    // The map sheet enters at once.
    QTRY_VERIFY(StackWindow::near(cancel->mapToScene({0, 50}).y(), 667.0 - 10));
    stack.tap(stack.findIn(map, u"mapSheetBaidu"_s));
    stack.tap(stack.findIn(map, u"mapSheetAmap"_s));
    // Each tap reports its map type at once, and neither tap closes the sheet.
    QCOMPARE(picked, (QList<MapType>{MapType::Baidu, MapType::Amap}));
    QVERIFY(stack.navigator.contains(map));
    stack.tap(cancel);
    QVERIFY(!stack.navigator.contains(map));

    const int power = DialogUtil::showPowerWaiting(&stack.navigator, VehicleStatus::Startup);
    QQuickItem *view = stack.entryItem(power);
    // The power sheet has a fixed height of 390 points and settles with its top at 667 − 390.
    QCOMPARE(view->height(), 390.0);
    QCOMPARE(stack.findIn(power, u"powerWaitingText"_s)->property("text").toString(),
             u"车辆关机中，请等待"_s);
    QQuickItem *image = stack.findIn(power, u"powerWaitingImage"_s);
    // Status 1 is Image.Ready, and a frame count above 1 shows that the asset is animated.
    QCOMPARE(image->property("status").toInt(), 1); // the animation asset loads
    QVERIFY(image->property("frameCount").toInt() > 1);
    QTRY_VERIFY(StackWindow::near(view->mapToScene({0, 0}).y(), 667.0 - 390));
    stack.tap(stack.findIn(power, u"powerWaitingClose"_s));
    QVERIFY(!stack.navigator.contains(power));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstPickerViews::sheetDismissedByADownwardDrag()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    int calls = 0;
    Butlers one;
    one.id = 1;
    one.name = u"管家1"_s;
    const int id =
        DialogUtil::showSelectPeople(&stack.navigator, [&](const QList<Butlers> &) { ++calls; }, {one}, {1});
    QQuickItem *view = stack.entryItem(id);
    QTRY_VERIFY(StackWindow::near(view->mapToScene({0, 0}).y(), 667 * 0.6));

    // A short drag on the title line springs back; a long one dismisses.
    const auto drag = [&](qreal distance) {
        // The drag starts 20 points below the sheet's top, on its title line, and moves in 10
        // equal steps before release.
        QPoint at = view->mapToScene({200, 20}).toPoint();
        QTest::mousePress(stack.window(), Qt::LeftButton, {}, at);
        for (int step = 0; step < 10; ++step) {
            at.ry() += int(distance / 10);
            QTest::mouseMove(stack.window(), at);
        }
        QTest::mouseRelease(stack.window(), Qt::LeftButton, {}, at);
    };
    // A 30-point drag keeps the sheet, which springs back to 60%. A 150-point drag dismisses it
    // without calling confirm.
    drag(30);
    QVERIFY(stack.navigator.contains(id));
    QTRY_VERIFY(StackWindow::near(view->mapToScene({0, 0}).y(), 667 * 0.6));
    drag(150);
    QVERIFY(!stack.navigator.contains(id));
    QCOMPARE(calls, 0);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstPickerViews)
#include "tst_picker_views.moc"
