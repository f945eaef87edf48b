/*
 * Tests the shift list page and the attendance page it opens, against TestApp's fake API. The
 * helpers onlineText and shiftTimeText are checked from data rows. The page cases open a
 * controller with OpenedPage and answer its requests from canned maps. They then check request
 * queries, the date label, the rows shown, the arguments passed between pages, and that an older
 * answer arriving late is dropped. pickDay drives the date sheet that both pages push.
 */
#include "app/modules/arrangement_list/controllers/arrangement_list_controller.h"
#include "app/modules/attendance_record/controllers/attendance_record_controller.h"
#include "app/widgets/date_picker_view.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QtTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace arrangement_test {

// Request paths taken from the controllers, used to set up answers and find recorded requests.
const QString shiftsPath = QString::fromLatin1(ArrangementListController::path);
const QString attendancePath = QString::fromLatin1(AttendanceRecordController::path);

QString today()
{
    // The same format the pages send in their date query, so queries can be compared as "date=" +
    // today().
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// seconds is a QVariant so a row could carry any JSON type; the name is built from the id.
QVariantMap user(qint64 id, const QVariant &seconds)
{
    return {{u"userId"_s, id}, {u"name"_s, u"P%1"_s.arg(id)}, {u"onlineSecondsOfDay"_s, seconds}};
}

// A shift 08:00-14:00 with two people, one without people, the people without a shift.
QVariantMap shiftsAnswer()
{
    // Row order matters to the cases: index 0 holds users 101 and 102, index 1 has no people, and
    // index 2, with no arrangeId, holds 105 and 106.
    return {
        {u"arranges"_s,
         QVariantList{QVariantMap{{u"arrangeId"_s, 1},
                                  {u"beginAt"_s, u"08:00"_s},
                                  {u"endAt"_s, u"14:00"_s},
                                  {u"innerShopArrangeEnabled"_s, true},
                                  {u"arrangedUsers"_s, QVariantList{user(101, 19800), user(102, 0)}}},
                      QVariantMap{{u"arrangeId"_s, 3}, {u"beginAt"_s, u"22:00"_s}, {u"endAt"_s, u"02:00"_s}},
                      QVariantMap{{u"innerShopArrangeEnabled"_s, true},
                                  {u"arrangedUsers"_s, QVariantList{user(105, 3600), user(106, 0)}}}}}};
}

// Picks `day` in the day sheet that is on top.
void pickDay(TestApp &app, const QDate &day)
{
    // A failing check here returns only from this helper, not from the calling test, which then
    // carries on.
    QCOMPARE(app.navigator.topPage(), u"DatePickerView"_s);
    auto *sheet = handleOf<DatePickerState>(app.navigator);
    QVERIFY(sheet);
    // The day is tapped, then confirmed.
    sheet->tap(day);
    sheet->confirm();
}

class TstArrangement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onlineOrResting_data();
    void onlineOrResting();
    void shiftHeader_data();
    void shiftHeader();
    void loadsTodayThenTheChosenDay();
    void shiftWithoutPeopleAndFailedLoad();
    void personOpensTheirDay();
    void attendanceOfTheDay();
    void attendanceMissingFieldsAndOtherDay();
    void lateAnswerForTheSameDayIsDropped();
};

// The attendance timeline shows its times on the phone's clock; these expect the station's
// (UTC+8), wherever the tests run.
void TstArrangement::initTestCase()
{
    // tzset makes the C runtime reread TZ; this runs once, before every case.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

void TstArrangement::onlineOrResting_data()
{
    QTest::addColumn<QVariant>("arrangeId");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");
    // In a shift, 0 seconds still reads as online. Zero parts are dropped: 3600 s gives "1时", and
    // 65 s gives "1分5秒".
    QTest::newRow("in a shift, online") << QVariant(1) << qint64(3600) << u"在线  1时"_s;
    QTest::newRow("in a shift, 0 seconds") << QVariant(1) << qint64(0) << u"在线  0秒"_s;
    QTest::newRow("without a shift, online") << QVariant() << qint64(65) << u"在线  1分5秒"_s;
    // Only without a shift and with 0 seconds does the text switch to resting.
    QTest::newRow("without a shift, 0 seconds") << QVariant() << qint64(0) << u"休息"_s;
}

void TstArrangement::onlineOrResting()
{
    QFETCH(QVariant, arrangeId);
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    QVariantMap shift;
    // The presence of arrangeId alone decides whether the person counts as in a shift.
    if (arrangeId.isValid())
        shift.insert(u"arrangeId"_s, arrangeId);
    const auto person = ArrangedUser::fromJson(QJsonObject::fromVariantMap(user(1, seconds)));
    QVERIFY(person);
    QCOMPARE(ArrangementListController::onlineText(ArrangeItem::fromJson(QJsonObject::fromVariantMap(shift)),
                                                   *person),
             expected);
}

void TstArrangement::shiftHeader_data()
{
    QTest::addColumn<QVariantMap>("shift");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a shift") << QVariantMap{{u"arrangeId"_s, 2},
                                            {u"beginAt"_s, u"14:00"_s},
                                            {u"endAt"_s, u"22:00"_s}}
                             << u"14:00-22:00"_s;
    // With no arrangeId, the scheduling flag picks between the two empty-shift texts.
    QTest::newRow("no shift, scheduling on")
        << QVariantMap{{u"innerShopArrangeEnabled"_s, true}} << u"暂无排班"_s;
    QTest::newRow("no shift, scheduling off")
        << QVariantMap{{u"innerShopArrangeEnabled"_s, false}} << u"未开启排班"_s;
    // A missing flag reads the same as false.
    QTest::newRow("no shift, flag missing") << QVariantMap{} << u"未开启排班"_s;
}

void TstArrangement::shiftHeader()
{
    QFETCH(QVariantMap, shift);
    QFETCH(QString, expected);
    QCOMPARE(
        ArrangementListController::shiftTimeText(ArrangeItem::fromJson(QJsonObject::fromVariantMap(shift))),
        expected);
}

void TstArrangement::loadsTodayThenTheChosenDay()
{
    TestApp app;
    app.api.ok(shiftsPath, shiftsAnswer());
    // Opening the page starts the first load; the label shows today's text before any answer.
    OpenedPage<ArrangementListController> opened(app, Page::ArrangementList);
    ArrangementListController &page = opened.controller;
    QCOMPARE(page.dateLabel(), u"今日"_s);
    QVERIFY(app.api.waitFor(shiftsPath));
    // The query holds only the date.
    QCOMPARE(app.api.last(shiftsPath).query.toString(), u"date="_s + today());
    // The answer arrives asynchronously; all three entries are kept, including the one with no
    // arrangeId.
    QTRY_COMPARE(page.arranges().size(), 3);

    const QDate other = QDate::currentDate().addDays(-3);
    // Pushes the date sheet that pickDay then drives.
    page.onSelectedDay();
    pickDay(app, other);
    QCOMPARE(page.dateLabel(), other.toString(u"yyyy-MM-dd"_s));
    // The count of 2 waits for the second request, for the picked day.
    QVERIFY(app.api.waitFor(shiftsPath, 2));
    QCOMPARE(app.api.last(shiftsPath).query.toString(), u"date="_s + other.toString(u"yyyy-MM-dd"_s));

    page.onSelectedDay();
    // Picking today again brings back today's label and still sends a third request.
    pickDay(app, QDate::currentDate());
    QCOMPARE(page.dateLabel(), u"今日"_s);
    QVERIFY(app.api.waitFor(shiftsPath, 3));

    // Closing the sheet without a choice changes nothing.
    page.onSelectedDay();
    // Going back dismisses the sheet; startsNoRequest checks that this starts no request.
    QVERIFY(app.startsNoRequest([&] { app.navigator.back(); }));
}

void TstArrangement::shiftWithoutPeopleAndFailedLoad()
{
    TestApp app;
    app.api.ok(shiftsPath, shiftsAnswer());
    OpenedPage<ArrangementListController> opened(app, Page::ArrangementList);
    ArrangementListController &page = opened.controller;
    QTRY_COMPARE(page.arranges().size(), 3);
    const QList<ArrangedShiftRow> rows = page.arrangesView();
    // Row 1 had no arrangedUsers: an empty people list. Its times cross midnight and are shown as
    // given.
    QCOMPARE(rows.at(1).people, QList<ArrangedPersonRow>{});
    QCOMPARE(rows.at(1).timeText, u"22:00-02:00"_s);
    // Person 106 has 0 seconds in the entry without a shift, so the row shows the resting text.
    QCOMPARE(rows.at(2).people.at(1).onlineText, u"休息"_s);

    // A failed reload with code 1 shows its message as a toast and keeps the three rows already
    // loaded.
    app.api.fail(shiftsPath, 1, u"日期格式错误"_s);
    page.fetchData();
    QTRY_COMPARE(app.toasts, QStringList{u"日期格式错误"_s});
    QCOMPARE(page.arranges().size(), 3);
}

void TstArrangement::personOpensTheirDay()
{
    TestApp app;
    app.api.ok(shiftsPath, shiftsAnswer());
    OpenedPage<ArrangementListController> opened(app, Page::ArrangementList);
    ArrangementListController &page = opened.controller;
    QTRY_COMPARE(page.arranges().size(), 3);
    const QDateTime other = QDateTime::currentDateTime().addDays(-1);
    page.selectDay(other);

    // Row 2, person 0 is user 105, whose day opens on the attendance page.
    page.openAttendance(2, 0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::AttendanceRecord));
    const QVariantMap arguments = app.navigator.top()->arguments;
    QCOMPARE(arguments.value(u"userId"_s).toLongLong(), 105);
    // The chosen day is passed through as the same QDateTime.
    QCOMPARE(arguments.value(u"selectedDate"_s).toDateTime(), other);
    // Row 1 has nobody and row 7 does not exist; neither pushes a page, so the stack still ends
    // with one attendance page.
    page.openAttendance(1, 0); // a shift without people
    page.openAttendance(7, 0);
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::ArrangementList, Page::AttendanceRecord}));

    app.api.ok(attendancePath, {});
    auto attendancePage = OpenedPage<AttendanceRecordController>::top(app);
    AttendanceRecordController &attendance = attendancePage.controller;
    QCOMPARE(attendance.dateLabel(), other.toString(u"yyyy-MM-dd"_s));
    QVERIFY(app.api.waitFor(attendancePath));
    QCOMPARE(app.api.last(attendancePath).query.toString(),
             u"userId=105&date="_s + other.toString(u"yyyy-MM-dd"_s));

    // Another day on the attendance page leaves the list's day alone.
    attendance.selectDay(QDateTime::currentDateTime());
    QCOMPARE(attendance.dateLabel(), u"今日"_s);
    // The list page keeps its own selected day.
    QCOMPARE(page.selectedDate(), other);
}

void TstArrangement::attendanceOfTheDay()
{
    TestApp app;
    app.api.ok(attendancePath,
               {{u"onlineSecondsOfDay"_s, 19800.7},
                {u"onlineSecondsOfMonth"_s, 109500},
                {u"arranges"_s, QVariantList{u"早班 08:00-14:00"_s, u"晚班 14:00-22:00"_s}},
                {u"timeline"_s, QVariantList{QVariantMap{{u"status"_s, 1}, {u"timestamp"_s, 1765843200}},
                                             QVariantMap{{u"status"_s, 0}}}}});
    OpenedPage<AttendanceRecordController> opened(
        app, Page::AttendanceRecord, {{u"userId"_s, 101}, {u"selectedDate"_s, QDateTime::currentDateTime()}});
    AttendanceRecordController &page = opened.controller;
    QTRY_COMPARE(page.onlineSecondsOfMonth(), 109500);
    QCOMPARE(page.onlineSecondsOfDay(), 19800);
    // 109500 s is 30 h (108000 s) plus 1500 s, which is 25 min. The text starts with a space.
    QCOMPARE(page.monthText(), u" 30时25分"_s); // hours, not days
    // 19800 s is 5 h 30 min.
    QCOMPARE(page.dayText(), u" 5时30分"_s);
    // The shift names are joined with a comma and no space.
    QCOMPARE(page.arrangesText(), u"早班 08:00-14:00,晚班 14:00-22:00"_s);
    // Status 1 is the online step, drawn marked. The second step has no timestamp, so it reads as
    // 0, the epoch, shown in UTC+8.
    QCOMPARE(page.timelineView(), (QList<AttendanceStep>{{u"上线"_s, u"2025-12-16 08:00:00"_s, true},
                                                         {u"下线"_s, u"1970-01-01 08:00:00"_s, false}}));
}

void TstArrangement::attendanceMissingFieldsAndOtherDay()
{
    TestApp app;
    app.api.ok(attendancePath, {});
    OpenedPage<AttendanceRecordController> opened(
        app, Page::AttendanceRecord, {{u"userId"_s, 102}, {u"selectedDate"_s, QDateTime::currentDateTime()}});
    AttendanceRecordController &page = opened.controller;
    // waitAnswered waits until the answer has been handled, not just sent.
    QVERIFY(app.waitAnswered(attendancePath));
    QCOMPARE(page.onlineSecondsOfDay(), 0);
    // With no shifts the page shows its no-shift text, and the timeline is empty.
    QCOMPARE(page.arrangesText(), u"暂无班次"_s);
    QCOMPARE(page.timelineView(), QList<AttendanceStep>{});

    const QDate other = QDate::currentDate().addDays(-10);
    page.onSelectedDay();
    pickDay(app, other);
    QCOMPARE(page.dateLabel(), other.toString(u"yyyy-MM-dd"_s));
    QVERIFY(app.api.waitFor(attendancePath, 2));
    QCOMPARE(app.api.last(attendancePath).query.toString(),
             u"userId=102&date="_s + other.toString(u"yyyy-MM-dd"_s));
}

void TstArrangement::lateAnswerForTheSameDayIsDropped()
{
    // A reload of the day shown, answered before the first request's answer:
    // the first answer is the older one and must not come back over it.
    TestApp app;
    // once answers only the first request, with full data after 300 ms; later requests get the
    // empty answer straight away.
    app.api.once(shiftsPath, ApiAnswer::ok(shiftsAnswer()).after(300));
    app.api.ok(shiftsPath, {{u"arranges"_s, QVariantList{}}});
    OpenedPage<ArrangementListController> shiftsPage(app, Page::ArrangementList);
    ArrangementListController &shifts = shiftsPage.controller;
    QVERIFY(app.api.waitFor(shiftsPath));
    // This second request overtakes the first, so its empty answer is handled first.
    shifts.fetchData();
    // Both answers handled, the late one last.
    QVERIFY(app.waitAnswered(shiftsPath, 2));
    // Zero rows means the late, older answer was dropped; taking it would show three.
    QCOMPARE(shifts.arranges().size(), 0);

    // The same pattern for attendance: the first answer, 60, comes late and must not replace 120.
    app.api.once(attendancePath, ApiAnswer::ok({{u"onlineSecondsOfMonth"_s, 60}}).after(300));
    app.api.ok(attendancePath, {{u"onlineSecondsOfMonth"_s, 120}});
    OpenedPage<AttendanceRecordController> attendancePage(
        app, Page::AttendanceRecord, {{u"userId"_s, 101}, {u"selectedDate"_s, QDateTime::currentDateTime()}});
    AttendanceRecordController &attendance = attendancePage.controller;
    QVERIFY(app.api.waitFor(attendancePath));
    // Selecting the same day reloads it, which sends the second request.
    attendance.selectDay(QDateTime::currentDateTime());
    QVERIFY(app.waitAnswered(attendancePath, 2));
    QCOMPARE(attendance.onlineSecondsOfMonth(), 120);
}

// The test's main is defined inside the namespace, with the class.
STATION_TEST_MAIN(TstArrangement)

} // namespace arrangement_test

#include "tst_arrangement.moc"
