/*
 * Exercises DatePickerState as it runs when opened as a sheet over a RankingData page, with `now`
 * fixed at 15 May 2024 14:30 so that bounds, tinting and week layout are repeatable. Each test
 * builds a Config and hands it to Opened, which creates the state and opens it. The test then
 * replays taps through tap() and reads the footer texts, months() or cell() flags. Finally it
 * calls confirm() or close() and counts how often the onRangeConfirm or onDayConfirm callback ran
 * and what it received.
 */
#include "app/routes/app_pages.h"
#include "app/app_context.h"
#include "app/navigation/navigator.h"
#include "app/modules/shared/dialog_util.h"
#include "app/widgets/date_picker_view.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

using OptionalDateTime = std::optional<QDateTime>;
// QTest data columns travel through QVariant, so std::optional<QDateTime> must be a registered
// metatype before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(OptionalDateTime)

namespace {

// The picker opened on 15 May 2024 in the afternoon.
const QDateTime now(QDate(2024, 5, 15), QTime(14, 30));

// Expected values are built with this helper, and a tap's value is the local midnight of its day,
// so at(5, 3) is what tapping 3 May should yield.
QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}

// The navigator is a member, so it lives as long as the opened sheet. Routes are installed before
// offAll and open, so the pages they name are known.
struct Opened
{
    Opened(DatePickerState::Config config)
    {
        AppPages::install(navigator);
        navigator.offAll(Page::RankingData);
        // The state is given the fixed `now` rather than the clock, so its default bounds are 15
        // Feb to 15 May 2024, as the rows below expect.
        state = new DatePickerState(std::move(config), now);
        id = DialogUtil::open(&navigator, Navigator::Kind::Sheet, u"DatePickerView"_s, state);
    }

    Navigator navigator;
    DatePickerState *state = nullptr;
    int id = 0;
};

} // namespace

class TstDatePickerView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rangeTaps_data();
    void rangeTaps();
    void singleDay_data();
    void singleDay();
    void monthsFromMinToMax();
    void rangeCells();
    void singleDayCells();
    void confirmReportsOnceAndCloses();
    void closeCallsNothing();
};

// Preselected start and end are played as if tapped, then the remaining taps follow. The expected
// start and end are what confirm() must pass on and what the footer shows.
void TstDatePickerView::rangeTaps_data()
{
    QTest::addColumn<OptionalDateTime>("preStart");
    QTest::addColumn<OptionalDateTime>("preEnd");
    QTest::addColumn<QList<QDate>>("taps");
    QTest::addColumn<OptionalDateTime>("start");
    QTest::addColumn<OptionalDateTime>("end");

    const OptionalDateTime none;
    const auto day = [](int month, int d) { return QDate(2024, month, d); };

    // Preselection: played as taps, values returned as given.
    QTest::newRow("preselected start and end")
        << OptionalDateTime(at(5, 1, 10)) << OptionalDateTime(at(5, 10, 9)) << QList<QDate>{}
        << OptionalDateTime(at(5, 1, 10)) << OptionalDateTime(at(5, 10, 9));
    // Ordering is by day: a preselected 10 May start and 1 May end come back as start 1 May, end
    // 10 May.
    QTest::newRow("preselected end earlier than start")
        << OptionalDateTime(at(5, 10)) << OptionalDateTime(at(5, 1)) << QList<QDate>{}
        << OptionalDateTime(at(5, 1)) << OptionalDateTime(at(5, 10));
    // 16 May is one day past max's day (15 May), so the end is dropped and the valid start is
    // kept.
    QTest::newRow("preselected end after max's day")
        << OptionalDateTime(at(5, 1)) << OptionalDateTime(at(5, 16)) << QList<QDate>{}
        << OptionalDateTime(at(5, 1)) << none;
    // 14 Feb is a day before min's day, so that tap is ignored. The preselected end, 10 May, then
    // acts as the first tap and becomes the start, with no end.
    QTest::newRow("preselected start before min's day")
        << OptionalDateTime(at(2, 14, 23)) << OptionalDateTime(at(5, 10)) << QList<QDate>{}
        << OptionalDateTime(at(5, 10)) << none;
    // 1 June is past max's day and no end is given, so nothing is selected.
    QTest::newRow("preselected start after max's day")
        << OptionalDateTime(at(6, 1)) << none << QList<QDate>{} << none << none;
    // Bounds are compared by day only: 15 Feb 08:00 and 15 May 23:00 fall on the bounds' days and
    // keep their times.
    QTest::newRow("preselection on the bounds' days, outside their times")
        << OptionalDateTime(at(2, 15, 8)) << OptionalDateTime(at(5, 15, 23)) << QList<QDate>{}
        << OptionalDateTime(at(2, 15, 8)) << OptionalDateTime(at(5, 15, 23));
    QTest::newRow("no preselection") << none << none << QList<QDate>{} << none << none;

    // Taps: a day's value is its local midnight.
    QTest::newRow("one tap") << none << none << QList<QDate>{day(5, 3)} << OptionalDateTime(at(5, 3)) << none;
    // Taps on 10 then 3 May are put in order, giving start 3 May and end 10 May.
    QTest::newRow("second tap earlier") << none << none << QList<QDate>{day(5, 10), day(5, 3)}
                                        << OptionalDateTime(at(5, 3)) << OptionalDateTime(at(5, 10));
    // A second tap on the start's day closes the range on that same day.
    QTest::newRow("same day twice") << none << none << QList<QDate>{day(5, 3), day(5, 3)}
                                    << OptionalDateTime(at(5, 3)) << OptionalDateTime(at(5, 3));
    // After start and end exist, another tap clears both and becomes a new start.
    QTest::newRow("third tap starts again") << none << none << QList<QDate>{day(5, 3), day(5, 10), day(5, 5)}
                                            << OptionalDateTime(at(5, 5)) << none;
    // Out-of-bounds taps count for nothing, so 3 May is still treated as the first tap.
    QTest::newRow("taps outside the bounds")
        << none << none << QList<QDate>{day(2, 14), day(5, 16), day(5, 3)} << OptionalDateTime(at(5, 3))
        << none;
    // Both bound days are tappable, and their order is normalised.
    QTest::newRow("the bounds' own days") << none << none << QList<QDate>{day(5, 15), day(2, 15)}
                                          << OptionalDateTime(at(2, 15)) << OptionalDateTime(at(5, 15));
    // A full preselection counts as two taps, so one more tap starts over at 12 May.
    QTest::newRow("a tap after a full preselection")
        << OptionalDateTime(at(5, 1, 10)) << OptionalDateTime(at(5, 10)) << QList<QDate>{day(5, 12)}
        << OptionalDateTime(at(5, 12)) << none;
    // The end is the tapped day's midnight, which is earlier in time than the 18:00 start. It is
    // still not swapped, because ordering is by day.
    QTest::newRow("a tap after a preselected start")
        << OptionalDateTime(at(5, 10, 18)) << none << QList<QDate>{day(5, 10)}
        << OptionalDateTime(at(5, 10, 18)) << OptionalDateTime(at(5, 10));
}

void TstDatePickerView::rangeTaps()
{
    QFETCH(OptionalDateTime, preStart);
    QFETCH(OptionalDateTime, preEnd);
    QFETCH(QList<QDate>, taps);
    QFETCH(OptionalDateTime, start);
    QFETCH(OptionalDateTime, end);

    int calls = 0;
    // Seeded with 1 Jan rather than nullopt, so a callback that never assigned cannot pass a row
    // that expects none.
    OptionalDateTime gotStart = at(1, 1);
    OptionalDateTime gotEnd = at(1, 1);
    DatePickerState::Config config;
    config.startDay = preStart;
    config.endDay = preEnd;
    config.onRangeConfirm = [&](OptionalDateTime s, OptionalDateTime e) {
        ++calls;
        gotStart = s;
        gotEnd = e;
    };
    Opened opened(std::move(config));
    for (const QDate &day : std::as_const(taps))
        opened.state->tap(day);
    // The footer shows the day as yyyy-MM-dd, or an empty string while that end is unset.
    QCOMPARE(opened.state->startText(), start ? start->toString(u"yyyy-MM-dd"_s) : QString());
    QCOMPARE(opened.state->endText(), end ? end->toString(u"yyyy-MM-dd"_s) : QString());
    opened.state->confirm();
    // Exactly one call, even when nothing was selected: the callback then receives nullopt.
    QCOMPARE(calls, 1);
    QCOMPARE(gotStart, start);
    QCOMPARE(gotEnd, end);
}

// In single-day mode, min's day is 15 Feb and max's day is 21 May, as derived from the state's
// look-back and look-ahead seconds.
void TstDatePickerView::singleDay_data()
{
    QTest::addColumn<OptionalDateTime>("preselected");
    QTest::addColumn<QList<QDate>>("taps");
    QTest::addColumn<OptionalDateTime>("picked");

    const OptionalDateTime none;
    // A preselected value keeps its time, here 14:30, rather than being reset to midnight.
    QTest::newRow("today preselected") << OptionalDateTime(now) << QList<QDate>{} << OptionalDateTime(now);
    QTest::newRow("preselected before min's day") << OptionalDateTime(at(2, 14)) << QList<QDate>{} << none;
    QTest::newRow("preselected after max's day") << OptionalDateTime(at(5, 22)) << QList<QDate>{} << none;
    QTest::newRow("nothing preselected") << none << QList<QDate>{} << none;
    QTest::newRow("max's day, six days ahead")
        << OptionalDateTime(now) << QList<QDate>{QDate(2024, 5, 21)} << OptionalDateTime(at(5, 21));
    // A tap past max's day is ignored and the preselection stands.
    QTest::newRow("past max's day") << OptionalDateTime(now) << QList<QDate>{QDate(2024, 5, 22)}
                                    << OptionalDateTime(now);
    // Later taps replace earlier ones: 2 May, then 30 April, leaves 30 April.
    QTest::newRow("two taps keep the last")
        << none << QList<QDate>{QDate(2024, 5, 2), QDate(2024, 4, 30)} << OptionalDateTime(at(4, 30));
}

void TstDatePickerView::singleDay()
{
    QFETCH(OptionalDateTime, preselected);
    QFETCH(QList<QDate>, taps);
    QFETCH(OptionalDateTime, picked);

    int calls = 0;
    OptionalDateTime got = at(1, 1);
    DatePickerState::Config config;
    config.isRange = false;
    // Bounds come from the state's own constants, so this test follows any change to them.
    config.minDay = now.addSecs(-DatePickerState::lookBackSeconds);
    config.maxDay = now.addSecs(DatePickerState::lookAheadSeconds);
    config.startDay = preselected;
    config.onDayConfirm = [&](OptionalDateTime day) {
        ++calls;
        got = day;
    };
    Opened opened(std::move(config));
    for (const QDate &day : std::as_const(taps))
        opened.state->tap(day);
    // Both footer values show the one day.
    const QString text = picked ? picked->toString(u"yyyy-MM-dd"_s) : QString();
    QCOMPARE(opened.state->startText(), text);
    QCOMPARE(opened.state->endText(), text);
    opened.state->confirm();
    QCOMPARE(calls, 1);
    QCOMPARE(got, picked);
}

// With a default Config, months() spans min's month to max's month, February to May 2024. Titles
// pair the month name with the year.
void TstDatePickerView::monthsFromMinToMax()
{
    Opened opened(DatePickerState::Config{});
    const QList<DatePickerMonth> months = opened.state->months();
    QStringList titles;
    for (const DatePickerMonth &month : months)
        titles.append(month.title);
    QCOMPARE(titles, (QStringList{u"二月 2024"_s, u"三月 2024"_s, u"四月 2024"_s, u"五月 2024"_s}));
    // 1 May 2024 is a Wednesday: three blank cells after Sunday.
    QCOMPARE(months.last().leadingBlanks, 3);
    QCOMPARE(months.last().days, 31);
    QCOMPARE(months.first().leadingBlanks, 4); // 1 Feb 2024, a Thursday
}

// The selected band is drawn per week row. A cell rounds on the left where the band or its row
// begins, and on the right where the band or its row ends.
void TstDatePickerView::rangeCells()
{
    DatePickerState::Config config;
    config.startDay = at(5, 3); // a Friday
    config.endDay = at(5, 12);  // a Sunday
    Opened opened(std::move(config));
    // cell() is called again each time, so these checks see the state after later taps.
    const auto cell = [&](int month, int day) { return opened.state->cell(2024, month, day); };
    const auto corners = [&](int month, int day) {
        const DatePickerCell c = cell(month, day);
        return std::pair{c.roundLeft, c.roundRight};
    };

    QVERIFY(cell(5, 3).endpoint);
    QCOMPARE(corners(5, 3), std::pair(true, false));
    QVERIFY(cell(5, 4).selected);
    QVERIFY(!cell(5, 4).endpoint);
    // 4 May is a Saturday, the last column, so the band's corner closes there even mid-range.
    QCOMPARE(corners(5, 4), std::pair(false, true)); // Saturday closes the week row
    QCOMPARE(corners(5, 5), std::pair(true, false)); // Sunday opens the next
    QCOMPARE(corners(5, 8), std::pair(false, false));
    QCOMPARE(corners(5, 12), std::pair(true, true)); // the end, on a Sunday
    // The cell just past the end is plain again.
    QVERIFY(!cell(5, 13).selected);
    // A day before min's day is flagged outside, while min's own day is not.
    QVERIFY(cell(2, 14).outside);
    QVERIFY(!cell(2, 15).outside);

    // A third tap starts again; a start alone is one round cell.
    opened.state->tap(QDate(2024, 5, 14));
    QVERIFY(cell(5, 14).selected);
    QCOMPARE(corners(5, 14), std::pair(true, true));
    QVERIFY(!cell(5, 3).selected);
}

// In single mode, tinted marks days near the selection window. The checks pin 14 and 21 May as
// tinted, and 22 May and min's day 15 Feb as untinted.
void TstDatePickerView::singleDayCells()
{
    DatePickerState::Config config;
    config.isRange = false;
    config.minDay = now.addSecs(-DatePickerState::lookBackSeconds);
    config.maxDay = now.addSecs(DatePickerState::lookAheadSeconds);
    config.startDay = at(5, 15, 9, 45);
    Opened opened(std::move(config));
    const auto cell = [&](int month, int day) { return opened.state->cell(2024, month, day); };

    // The preselected day matches by date, whatever its time of day.
    QVERIFY(cell(5, 15).endpoint);
    QVERIFY(cell(5, 14).tinted);
    QVERIFY(cell(5, 21).tinted);
    QVERIFY(!cell(5, 22).tinted);
    // 22 May is past max's day, so it is both untinted and outside.
    QVERIFY(cell(5, 22).outside);
    QVERIFY(!cell(2, 15).tinted); // min's own day stays white
}

// A second confirm after the sheet has closed must not report again. The stack returns to just the
// RankingData page that Opened set.
void TstDatePickerView::confirmReportsOnceAndCloses()
{
    int calls = 0;
    DatePickerState::Config config;
    config.onRangeConfirm = [&](OptionalDateTime, OptionalDateTime) { ++calls; };
    Opened opened(std::move(config));
    opened.state->tap(QDate(2024, 5, 3));
    opened.state->confirm();
    opened.state->confirm();
    QCOMPARE(calls, 1);
    QCOMPARE(opened.navigator.pages(), stackOf({Page::RankingData}));
}

// close() returns true while the sheet is open. A later confirm() then reports nothing, even with
// a preselected start.
void TstDatePickerView::closeCallsNothing()
{
    int calls = 0;
    DatePickerState::Config config;
    config.onRangeConfirm = [&](OptionalDateTime, OptionalDateTime) { ++calls; };
    config.startDay = at(5, 1);
    Opened opened(std::move(config));
    QVERIFY(opened.state->close());
    opened.state->confirm();
    QCOMPARE(calls, 0);
}

STATION_TEST_MAIN(TstDatePickerView)
#include "tst_date_picker_view.moc"
