/*
 * Tests RankingDataController: the period and ranking tab titles, which depend on the vehicle flag
 * of TestApp's environment; dropping late answers on the ranking and history paths once the
 * selection has changed; the custom date range and the date picker that sets it; the arguments
 * handed to the detail list; and the static name and rate formatters. Each test opens the page
 * through OpenedPage. `once` answers, some delayed, are used up in order before an `on` or `ok`
 * answer repeats, which lets a slow first answer arrive after a newer one.
 */
#include "app/modules/ranking_data/controllers/ranking_data_controller.h"
#include "app/widgets/date_picker_view.h"
#include "app/modules/shared/history_counts.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TstRankingDataController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titlesFollowVehicleFeatures();
    void staleRankingAnswerIsDropped();
    void staleHistoryAnswerIsDropped();
    void customRange();
    void customRangeFromThePicker();
    void detailListCarriesTheRange();
    void names_data();
    void names();
    void rateTexts();
};

namespace {
// One ranking row whose name marks which answer was applied.
QVariantMap rankings(const QString &name)
{
    return {{u"rankings"_s,
             QVariantList{QVariantMap{{u"ranking"_s, 1}, {u"name"_s, name}, {u"onTimeRate"_s, 97.5}}}}};
}
} // namespace

void TstRankingDataController::titlesFollowVehicleFeatures()
{
    TestApp app;
    // Without the vehicle flag only two periods and one ranking tab are offered.
    OpenedPage<RankingDataController> limitedPage(app, Page::RankingData);
    RankingDataController &limited = limitedPage.controller;
    QCOMPARE(limited.periodTitles(), (QStringList{u"今日"_s, u"本月"_s}));
    QCOMPARE(limited.rankTitles(), QStringList{u"配送榜"_s});
    // The flag is set before the second page opens, which then offers four periods and four
    // ranking tabs.
    app.env.setVehicleEnabled(true);
    OpenedPage<RankingDataController> fullPage(app, Page::RankingData);
    RankingDataController &full = fullPage.controller;
    QCOMPARE(full.periodTitles(), (QStringList{u"今日"_s, u"本月"_s, u"上月"_s, u"其他时间"_s}));
    QCOMPARE(full.rankTitles().size(), 4);
    // The index of a title within periodTitles.
    QCOMPARE(full.getIndexWithTitle(u"上月"_s), 2);
}

void TstRankingDataController::staleRankingAnswerIsDropped()
{
    TestApp app;
    app.env.setVehicleEnabled(true);
    app.api.ok(HistoryAnswer::path, {});
    // The first (today's) ranking answers late, after "本月" was chosen.
    app.api.once(RankingDataController::rankingPath, ApiAnswer::ok(rankings(u"今日"_s)).after(300));
    app.api.on(RankingDataController::rankingPath, ApiAnswer::ok(rankings(u"本月"_s)));

    OpenedPage<RankingDataController> page(app, Page::RankingData);
    RankingDataController &controller = page.controller;
    QVERIFY(app.api.waitFor(RankingDataController::rankingPath));
    controller.onPeriodChanged(1);
    QTRY_COMPARE(controller.rankings().size(), 1);
    // The period parameter is the tab index plus one (index 1 sends "2"); the first ranking tab
    // sends type "1".
    QCOMPARE(app.api.last(RankingDataController::rankingPath).param(u"period"_s), u"2"_s);
    QCOMPARE(app.api.last(RankingDataController::rankingPath).param(u"type"_s), u"1"_s);
    QTRY_COMPARE(app.api.pendingAnswers(), 0);
    // Once both ranking answers have been handled, the row still comes from the newer request, so
    // the late answer was discarded.
    QVERIFY(app.waitAnswered(RankingDataController::rankingPath, 2));
    QCOMPARE(controller.rankings().at(0).name.toString(), u"本月"_s);
}

void TstRankingDataController::staleHistoryAnswerIsDropped()
{
    TestApp app;
    app.env.setVehicleEnabled(true);
    app.api.ok(RankingDataController::rankingPath, {});
    app.api.once(HistoryAnswer::path,
                 ApiAnswer::ok({{u"finishedCount"_s, 1}, {u"externalElemeCount"_s, 8}}).after(300));
    app.api.on(HistoryAnswer::path, ApiAnswer::ok({{u"finishedCount"_s, 2}, {u"externalElemeCount"_s, 9}}));
    OpenedPage<RankingDataController> page(app, Page::RankingData);
    RankingDataController &controller = page.controller;
    QVERIFY(app.api.waitFor(HistoryAnswer::path));
    // Ranking tab 2 sends type "3" but no history request.
    controller.onTapRankTitle(2); // a ranking tab does not touch the history
    controller.onPeriodChanged(2);
    // The late first history answer (1 and 8) must not replace the newer one (2 and 9), which is
    // checked again after every answer is in.
    QTRY_COMPARE(controller.finishedCount(), 2);
    QTRY_COMPARE(app.api.pendingAnswers(), 0);
    QCOMPARE(controller.finishedCount(), 2);
    QCOMPARE(controller.externalElemeCount(), 9);
    QCOMPARE(app.api.last(RankingDataController::rankingPath).param(u"type"_s), u"3"_s);
}

void TstRankingDataController::customRange()
{
    TestApp app;
    app.env.setVehicleEnabled(true);
    app.api.ok(RankingDataController::rankingPath, rankings(u"x"_s));
    app.api.ok(HistoryAnswer::path, {{u"finishedCount"_s, 3}});
    OpenedPage<RankingDataController> page(app, Page::RankingData);
    RankingDataController &controller = page.controller;
    QTRY_COMPARE(controller.rankings().size(), 1);
    QTRY_COMPARE(controller.finishedCount(), 3);
    app.api.clearRequests();

    // Index 3 is the custom range: the rankings are cleared and the history is requested for today
    // from 00:00:00 to 23:59:59 with period "4".
    controller.onPeriodChanged(3);
    QVERIFY(controller.isCustomRange());
    QVERIFY(controller.rankings().isEmpty());
    QVERIFY(app.api.waitFor(HistoryAnswer::path));
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QCOMPARE(app.api.last(HistoryAnswer::path).param(u"startTime"_s), today + u" 00:00:00"_s);
    QCOMPARE(app.api.last(HistoryAnswer::path).param(u"endTime"_s), today + u" 23:59:59"_s);
    QCOMPARE(app.api.last(HistoryAnswer::path).param(u"period"_s), u"4"_s);
    // The counters keep the preset's values until the answer.
    QCOMPARE(controller.finishedCount(), 3);

    // A single day from the picker: start and end on that day.
    controller.applyRange(QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
    QTRY_COMPARE(app.api.count(HistoryAnswer::path), 2);
    QCOMPARE(app.api.last(HistoryAnswer::path).param(u"startTime"_s), u"2024-05-03 00:00:00"_s);
    QCOMPARE(app.api.last(HistoryAnswer::path).param(u"endTime"_s), u"2024-05-03 23:59:59"_s);
    QCOMPARE(controller.rangeText(), u"05-03 - 05-03"_s);

    // Ranking tabs under the custom range only move the underline.
    controller.onTapRankTitle(1);
    QCOMPARE(controller.rankIndex(), 1);
    QCOMPARE(app.api.count(RankingDataController::rankingPath), 0);
}

void TstRankingDataController::customRangeFromThePicker()
{
    TestApp app;
    app.env.setVehicleEnabled(true);
    app.api.ok(HistoryAnswer::path, {});
    OpenedPage<RankingDataController> page(app, Page::RankingData, {}, {.under = {}});
    RankingDataController &controller = page.controller;
    QVERIFY(app.api.waitFor(HistoryAnswer::path)); // today's, as the page shows

    // Returns null if selectDataPeriod did not put the date picker on top; otherwise returns the
    // picker's state handle.
    const auto openPicker = [&]() -> DatePickerState * {
        controller.selectDataPeriod();
        if (app.navigator.topPage() != u"DatePickerView"_s)
            return nullptr;
        return handleOf<DatePickerState>(app.navigator);
    };
    // The current range is the picker's preselection: confirming at once keeps it.
    DatePickerState *picker = openPicker();
    // The picker opens in range mode, preselecting the current range (today to today).
    QVERIFY(picker && picker->isRange());
    QCOMPARE(picker->rangeStart()->date(), QDate::currentDate());
    QCOMPARE(picker->rangeEnd()->date(), QDate::currentDate());

    // Reversed taps come back in order; one tap is a single day.
    const QDate early = QDate::currentDate().addDays(-20);
    const QDate late = QDate::currentDate().addDays(-5);
    // Taps given late-first are sorted: the request starts on the earlier day at 00:00:00 and ends
    // on the later day at 23:59:59, and confirming pops the picker.
    picker->tap(late);
    picker->tap(early);
    picker->confirm();
    QCOMPARE(app.navigator.pages(), stackOf({Page::RankingData}));
    QVERIFY(app.api.waitFor(HistoryAnswer::path, 2));
    QCOMPARE(app.api.last(HistoryAnswer::path).param(u"startTime"_s),
             early.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s);
    QCOMPARE(app.api.last(HistoryAnswer::path).param(u"endTime"_s),
             late.toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s);

    picker = openPicker();
    QVERIFY(picker);
    // Reopening preselects the range that was confirmed last.
    QCOMPARE(picker->rangeStart()->date(), early);
    QCOMPARE(picker->rangeEnd()->date(), late);
    // A single tap followed by confirm makes both ends that same day.
    picker->tap(late);
    picker->confirm();
    QCOMPARE(controller.startDate().date(), late);
    QCOMPARE(controller.endDate().date(), late);

    // Closed without confirming: the range stays.
    picker = openPicker();
    QVERIFY(picker);
    picker->tap(early);
    // Closing sends no request and leaves the confirmed range in place.
    QVERIFY(app.startsNoRequest([&] { picker->close(); }));
    QCOMPARE(app.navigator.pages(), stackOf({Page::RankingData}));
    QCOMPARE(controller.startDate().date(), late);
}

void TstRankingDataController::detailListCarriesTheRange()
{
    TestApp app;
    OpenedPage<RankingDataController> page(app, Page::RankingData);
    // The pushed list gets period 2 and status 1 together with today's whole-day start and end
    // times.
    page.controller.gotoDetailList(1, 1);
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QCOMPARE(app.navigator.top()->page, viewOf(Page::OrderListPage));
    QCOMPARE(app.navigator.top()->arguments, (QVariantMap{{u"period"_s, 2},
                                                          {u"status"_s, 1},
                                                          {u"startTime"_s, today + u" 00:00:00"_s},
                                                          {u"endTime"_s, today + u" 23:59:59"_s}}));
}

void TstRankingDataController::names_data()
{
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<QString>("shown");
    // A 9-character vehicle name shows only its last three characters, while a 6-character one
    // stays whole; a 9-character rider name is kept whole, and a missing name shows the fallback
    // text.
    QTest::newRow("vehicle, 9 characters") << QVariant(u"无人车编号一二三"_s + u"A"_s) << true << u"二三A"_s;
    QTest::newRow("vehicle, 6 characters") << QVariant(u"ABCDEF"_s) << true << u"ABCDEF"_s;
    QTest::newRow("rider, long name") << QVariant(u"ABCDEFGHI"_s) << false << u"ABCDEFGHI"_s;
    QTest::newRow("missing") << QVariant() << false << u"无名氏"_s;
}

void TstRankingDataController::names()
{
    QFETCH(QVariant, name);
    QFETCH(bool, vehicle);
    QFETCH(QString, shown);
    QCOMPARE(RankingDataController::displayName(name, vehicle), shown);
}

void TstRankingDataController::rateTexts()
{
    // At least one decimal is always shown (100 becomes "100.0"), and two are kept when the value
    // has them.
    QCOMPARE(RankingDataController::rateText(98.5), u"98.5"_s);
    QCOMPARE(RankingDataController::rateText(100), u"100.0"_s);
    QCOMPARE(RankingDataController::rateText(97.25), u"97.25"_s);
}

STATION_TEST_MAIN(TstRankingDataController)
#include "tst_ranking_data_controller.moc"
