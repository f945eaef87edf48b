/*
 * Exercises the vehicle trip editor end to end against a fake server and navigator. It covers how
 * rows are seeded from the current plan, the proposed stop and recent lines, and how a trailing
 * shop becomes a return flag that is appended again on saving. It checks what the confirmed save
 * sends and when the editor closes, plus the row rules for finished stops, moving, changing
 * stations, blank rows and per-row counts. Helpers build stations, open the editor over the
 * vehicle page, answer the station picker it pushes and run the confirm-and-send flow, returning
 * the body sent.
 */
#include "app/modules/travel_station_select/controllers/travel_station_select_controller.h"
#include "app/modules/vehicle_task_edit/controllers/vehicle_task_edit_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString savePath = QString::fromLatin1(VehicleTaskEditController::savePath);

// A stop whose name is built from its id, with fixed coordinates, an optional finished flag and an
// optional count.
TravelStation stop(qint64 id, bool finished = false, std::optional<qint64> count = {})
{
    TravelStation s;
    s.id = id;
    s.name = u"站%1"_s.arg(id);
    s.lat = 39.9;
    s.lon = 116.4;
    s.isFinish = finished;
    s.cnt = count;
    return s;
}

// The shop station: id 9 unless withId is false, plus a name and no coordinates, so its lat and
// lon go out as null.
TravelStation shop(bool withId = true)
{
    TravelStation s;
    if (withId)
        s.id = 9;
    s.name = u"门店"_s;
    return s;
}

QList<qint64> idsOf(const QList<TravelStation> &rows)
{
    QList<qint64> ids;
    // A row without an id, such as a blank row, shows as -1, so it still takes its place in the
    // compared list.
    for (const TravelStation &row : rows)
        ids.append(row.id.value_or(-1));
    return ids;
}

QList<qint64> sentIds(const QJsonObject &body)
{
    // Reads the stop ids in the order the body sent them; a stop without a numeric id reads as -1.
    QList<qint64> ids;
    for (const QJsonValue &s : body.value(u"travelStations"_s).toArray())
        ids.append(s.toObject().value(u"id"_s).toInteger(-1));
    return ids;
}

// What the vehicle page opens the editor with.
QVariantMap editorArguments(const QList<TravelStation> &planned, const TravelStation &shopStation,
                            const TravelStation &quick = {})
{
    // Plan 7001 of vehicle 501 with the given planned stops. The picker's choices are always stops
    // 1 to 3, and quick is an empty station unless a proposed stop is given.
    CurrentPlan plan;
    plan.id = 7001;
    plan.travelStations = planned;
    VehicleModel vehicle;
    vehicle.id = 501;
    return {{u"currentPlan"_s, QVariant::fromValue(plan)},
            {u"allStations"_s, QVariant::fromValue(QList<TravelStation>{stop(1), stop(2), stop(3)})},
            {u"shopStation"_s, QVariant::fromValue(shopStation)},
            {u"vehicle"_s, QVariant::fromValue(vehicle)},
            {u"quickTravelStation"_s, QVariant::fromValue(quick)}};
}

using Editor = OpenedPage<VehicleTaskEditController>;
// Every editor here opens above the vehicle info page, so closing it after a save has a page to
// return to.
const Editor::Options overTheVehicle{.under = {Page::ThirdVehicleInfo}};

// Answers the picker the editor opened; no station closes it without one.
void pick(TestApp &app, std::optional<TravelStation> station)
{
    QCOMPARE(app.navigator.topPage(), viewOf(Page::TravelStationSelect));
    // Pushed as the page table says: up from the bottom.
    QCOMPARE(app.navigator.top()->transition, Navigator::Transition::FromBottom);
    // Removing the picker's entry with the station as its result hands that station back to the
    // editor; an invalid QVariant is what closing without a choice delivers.
    app.navigator.remove(app.navigator.topId(), station ? QVariant::fromValue(*station) : QVariant());
}

// "发车", confirmed; the body it sent.
QJsonObject save(Editor &editor)
{
    TestApp &app = editor.app;
    // Counting requests before saving lets waitFor tell the new request apart from earlier ones.
    const int before = app.api.count(savePath);
    editor.controller.startTravelPlan();
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    // Any dialog other than the trip confirmation means the save stopped before confirming; the
    // empty object tells the caller nothing was sent.
    if (!dialog || dialog->title() != u"确认发布行程"_s)
        return {};
    dialog->confirm();
    // A confirmed save with no new request in time also yields an empty object.
    if (!app.api.waitFor(savePath, before + 1))
        return {};
    return app.api.last(savePath).jsonObject();
}

} // namespace

class TstVehicleTaskEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seedAndSave_data();
    void seedAndSave();
    void bodyKeepsItsKeysAndNulls();
    void failedSaveKeepsTheEditorOpen();
    void finishedRowsOnlyMove();
    void move_data();
    void move();
    void changingAStationAsksForItsCountAgain();
    void blankRowBlocksSaving();
    void countsBelongToTheirRow();
    void recentLinesReadAndShown();
    void pickerReturnsTheTappedStation();
    void rowsTellAGapFromAnEmptyValue_data();
    void rowsTellAGapFromAnEmptyValue();
};

void TstVehicleTaskEdit::seedAndSave_data()
{
    // Columns: the planned stops, the shop, an action run before checking ("deleteAll", or
    // "recent" followed by a line index), the expected row ids, whether the editor returns to the
    // shop, and the ids sent.
    QTest::addColumn<QList<TravelStation>>("planned");
    QTest::addColumn<TravelStation>("shopStation");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<qint64>>("rows");
    QTest::addColumn<bool>("returnToShop");
    QTest::addColumn<QList<qint64>>("sent");
    const QList<TravelStation> none;
    // With no plan the rows hold only stop 1; returning to the shop is on, so 9 is appended when
    // sending.
    QTest::newRow("no plan: the proposed stop, then the shop")
        << none << shop() << u""_s << QList<qint64>{1} << true << QList<qint64>{1, 9};
    // A single planned stop is seeded like no plan: the rows again hold stop 1, not stop 2.
    QTest::newRow("one stop: the same") << QList<TravelStation>{stop(2)} << shop() << u""_s
                                        << QList<qint64>{1} << true << QList<qint64>{1, 9};
    // A trailing shop is taken off the rows and turned into the return flag, then appended back
    // when sending.
    QTest::newRow("A, B, shop") << QList<TravelStation>{stop(1), stop(2), shop()} << shop() << u""_s
                                << QList<qint64>{1, 2} << true << QList<qint64>{1, 2, 9};
    // Without the shop at the end, the flag is off and the rows go out unchanged.
    QTest::newRow("A, B") << QList<TravelStation>{stop(1), stop(2)} << shop() << u""_s << QList<qint64>{1, 2}
                          << false << QList<qint64>{1, 2};
    // Here the shop has no id, so the flag alone adds nothing to the body.
    QTest::newRow("shop without id: nothing appended")
        << none << shop(false) << u""_s << QList<qint64>{1} << true << QList<qint64>{1};
    // Even with every row deleted the flag stays on, so the body holds only the shop.
    QTest::newRow("all rows deleted") << QList<TravelStation>{stop(1), stop(2), shop()} << shop()
                                      << u"deleteAll"_s << QList<qint64>{} << true << QList<qint64>{9};
    QTest::newRow("recent line ending at the shop")
        << QList<TravelStation>{stop(1), stop(2)} << shop() << u"recent0"_s << QList<qint64>{3} << true
        << QList<qint64>{3, 9};
    QTest::newRow("recent line elsewhere")
        << QList<TravelStation>{stop(1), stop(2), shop()} << shop() << u"recent1"_s << QList<qint64>{2, 1}
        << false << QList<qint64>{2, 1};
}

void TstVehicleTaskEdit::seedAndSave()
{
    QFETCH(QList<TravelStation>, planned);
    QFETCH(TravelStation, shopStation);
    QFETCH(QString, action);
    QFETCH(QList<qint64>, rows);
    QFETCH(bool, returnToShop);
    QFETCH(QList<qint64>, sent);
    TestApp app;
    // Two recent lines are queued before the editor opens, so its request finds them: the first
    // ends at the shop, the second runs from stop 2 to stop 1.
    app.api.ok(VehicleTaskEditController::recentLinesPath,
               {{u"recentLines"_s,
                 QVariantList{QVariantMap{{u"id"_s, 1},
                                          {u"stations"_s, QVariantList{Records::toVariant(stop(3)),
                                                                       Records::toVariant(shop())}}},
                              QVariantMap{{u"id"_s, 2},
                                          {u"stations"_s, QVariantList{Records::toVariant(stop(2)),
                                                                       Records::toVariant(stop(1))}}}}}});
    app.api.ok(savePath);
    Editor editor(app, Page::VehicleTaskEdit, editorArguments(planned, shopStation, stop(1)), overTheVehicle);
    if (action == u"deleteAll"_s) {
        // Deleting index 0 until nothing is left removes every row, however many there are.
        while (!editor.controller.rows().isEmpty())
            editor.controller.deleteStation(0);
    } else if (action.startsWith(u"recent"_s)) {
        // The recent lines arrive from the server asynchronously, so the test waits for both
        // before selecting one.
        QTRY_COMPARE(editor.controller.recentLines().size(), 2);
        // The digits after the six characters of "recent" give the line index.
        editor.controller.selectHistory(action.mid(6).toInt());
    }
    QCOMPARE(idsOf(editor.controller.rows()), rows);
    QCOMPARE(editor.controller.returnToShop(), returnToShop);
    const QJsonObject body = save(editor);
    QCOMPARE(sentIds(body), sent);
    QCOMPARE(body.value(u"vehicleId"_s).toInteger(), 501);
    QCOMPARE(body.value(u"id"_s).toInteger(), 7001);
    QCOMPARE(body.value(u"autoStart"_s), QJsonValue(true));
    // A successful save closes the editor; the removal may come after the reply, hence the wait.
    QTRY_VERIFY(!app.navigator.contains(editor.entry));
}

void TstVehicleTaskEdit::bodyKeepsItsKeysAndNulls()
{
    TestApp app;
    app.api.ok(VehicleTaskEditController::recentLinesPath);
    app.api.ok(savePath);
    Editor editor(app, Page::VehicleTaskEdit, editorArguments({}, shop(), stop(1)), overTheVehicle);
    const QJsonObject body = save(editor);
    const RecordedRequest request = app.api.last(savePath);
    QVERIFY(request.contentType().startsWith(u"application/json"_s));
    // Compared byte for byte: keys come in the order vehicleId, travelStations, id, autoStart.
    // Each stop writes every key, with missing coordinates and counts written as null rather than
    // left out.
    QCOMPARE(request.body,
             QByteArray(R"({"vehicleId":501,"travelStations":[)"
                        R"({"id":1,"name":"站1","lat":39.9,"lon":116.4,"isFinish":false,"cnt":null},)"
                        R"({"id":9,"name":"门店","lat":null,"lon":null,"isFinish":false,"cnt":null}],)"
                        R"("id":7001,"autoStart":true})"));
    Q_UNUSED(body)
}

void TstVehicleTaskEdit::failedSaveKeepsTheEditorOpen()
{
    TestApp app;
    app.api.ok(VehicleTaskEditController::recentLinesPath);
    app.api.fail(savePath, 1, u"站点不存在"_s);
    Editor editor(app, Page::VehicleTaskEdit, editorArguments({stop(1), stop(2)}, shop()), overTheVehicle);
    // A non-empty body shows the request was sent; the failure comes only from the server's reply.
    QVERIFY(!save(editor).isEmpty());
    QTRY_COMPARE(app.toasts, QStringList{u"站点不存在"_s});
    QVERIFY(app.navigator.contains(editor.entry));
    // The rows are left as they were, so they can be corrected and sent again.
    QCOMPARE(idsOf(editor.controller.rows()), (QList<qint64>{1, 2}));
}

void TstVehicleTaskEdit::finishedRowsOnlyMove()
{
    TestApp app;
    app.api.ok(VehicleTaskEditController::recentLinesPath);
    Editor editor(app, Page::VehicleTaskEdit, editorArguments({stop(1, true, 4), stop(2)}, shop()),
                  overTheVehicle);
    // Selecting a finished row opens no picker, so the editor stays on top.
    editor.controller.selectStation(0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::VehicleTaskEdit));
    editor.controller.deleteStation(0);
    QCOMPARE(app.toasts, QStringList{u"已经完成的站点不允许变更"_s});
    // A count change on a finished row is ignored, so its count stays 4.
    editor.controller.onNumTextChange(u"9"_s, 0);
    QCOMPARE(editor.controller.rows().first().cnt, std::optional<qint64>(4));
    // Moving is still allowed: dropped at index 2 of two rows, the finished stop ends last.
    editor.controller.moveStation(0, 2);
    QCOMPARE(idsOf(editor.controller.rows()), (QList<qint64>{2, 1}));
}

void TstVehicleTaskEdit::move_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<qint64>>("order");
    // The target is an insertion index in the list before removal, so a stop moved down lands one
    // place earlier: from 0 to 2 it ends at index 1.
    QTest::newRow("down one: inserted one less") << 0 << 2 << QList<qint64>{2, 1, 3};
    QTest::newRow("down to the end") << 0 << 3 << QList<qint64>{2, 3, 1};
    QTest::newRow("up to the start") << 2 << 0 << QList<qint64>{3, 1, 2};
    QTest::newRow("dropped where it was") << 1 << 2 << QList<qint64>{1, 2, 3};
    // With three rows the valid targets are 0 to 3; a target of 4 leaves the order as it was.
    QTest::newRow("out of range: no change") << 1 << 4 << QList<qint64>{1, 2, 3};
}

void TstVehicleTaskEdit::move()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<qint64>, order);
    TestApp app;
    app.api.ok(VehicleTaskEditController::recentLinesPath);
    Editor editor(app, Page::VehicleTaskEdit, editorArguments({stop(1), stop(2), stop(3)}, shop()),
                  overTheVehicle);
    editor.controller.moveStation(from, to);
    QCOMPARE(idsOf(editor.controller.rows()), order);
}

void TstVehicleTaskEdit::changingAStationAsksForItsCountAgain()
{
    TestApp app;
    app.api.ok(VehicleTaskEditController::recentLinesPath);
    Editor editor(app, Page::VehicleTaskEdit, editorArguments({stop(1), stop(2)}, shop()), overTheVehicle);
    editor.controller.onNumTextChange(u"5"_s, 0);
    editor.controller.selectStation(0);
    // Picking the station the row already holds keeps its count of 5 and shows no toast.
    pick(app, stop(1)); // the same one: nothing
    QCOMPARE(app.toasts, QStringList{});
    QCOMPARE(editor.controller.rows().first().cnt, std::optional<qint64>(5));
    editor.controller.selectStation(0);
    pick(app, std::nullopt); // closed without a choice
    QCOMPARE(idsOf(editor.controller.rows()), (QList<qint64>{1, 2}));
    editor.controller.selectStation(0);
    // A different station clears the row's count, with a toast asking for it again.
    pick(app, stop(3));
    QCOMPARE(app.toasts, QStringList{u"站点变更, 请重新填写数量"_s});
    QCOMPARE(idsOf(editor.controller.rows()), (QList<qint64>{3, 2}));
    QVERIFY(!editor.controller.rows().first().cnt);
    // A row without a count changes without the toast.
    editor.controller.selectStation(1);
    pick(app, stop(1));
    QCOMPARE(app.toasts.size(), 1);
}

void TstVehicleTaskEdit::blankRowBlocksSaving()
{
    TestApp app;
    app.api.ok(VehicleTaskEditController::recentLinesPath);
    app.api.ok(savePath);
    Editor editor(app, Page::VehicleTaskEdit, editorArguments({stop(1), stop(2)}, shop()), overTheVehicle);
    // Adding a row opens the picker; closing it without a choice still leaves a blank third row.
    editor.controller.addStation2CurrentTravelStations();
    pick(app, std::nullopt);
    QCOMPARE(editor.controller.rows().size(), 3);
    // The blank row stops the save before any confirmation dialog, with a toast asking to fill it
    // in.
    editor.controller.startTravelPlan();
    QCOMPARE(app.toasts, QStringList{u"请补充完整"_s});
    QCOMPARE(app.navigator.topPage(), viewOf(Page::VehicleTaskEdit));
    editor.controller.selectStation(2);
    pick(app, stop(3));
    // The plan has no trailing shop, so nothing is appended after the three stops.
    QCOMPARE(sentIds(save(editor)), (QList<qint64>{1, 2, 3}));
}

void TstVehicleTaskEdit::countsBelongToTheirRow()
{
    TestApp app;
    app.api.ok(VehicleTaskEditController::recentLinesPath);
    app.api.ok(savePath);
    Editor editor(app, Page::VehicleTaskEdit, editorArguments({stop(1, false, 4), stop(2)}, shop()),
                  overTheVehicle);
    // The same station chosen for a second row: each row keeps its own count.
    editor.controller.selectStation(1);
    pick(app, stop(1));
    editor.controller.onNumTextChange(u"7"_s, 1);
    editor.controller.onNumTextChange(u"7x"_s, 1);   // not a whole number: kept
    editor.controller.onNumTextChange(QString(), 0); // emptied: no count
    const QJsonArray stops = save(editor).value(u"travelStations"_s).toArray();
    // Both rows go out and no shop follows, since the plan has none at its end.
    QCOMPARE(stops.size(), 2);
    QCOMPARE(stops[0].toObject().value(u"cnt"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(stops[1].toObject().value(u"cnt"_s).toInteger(), 7);
}

void TstVehicleTaskEdit::recentLinesReadAndShown()
{
    TestApp app;
    app.api.ok(VehicleTaskEditController::recentLinesPath,
               {{u"recentLines"_s,
                 QVariantList{QVariantMap{{u"id"_s, 1},
                                          {u"stations"_s, QVariantList{Records::toVariant(stop(1)),
                                                                       Records::toVariant(stop(2))}}},
                              QVariantMap{{u"id"_s, 2}}}}});
    Editor editor(app, Page::VehicleTaskEdit, editorArguments({}, shop()), overTheVehicle);
    // Each station name is wrapped and the names are joined into one text per line; the second
    // line has no stations and gives no text.
    QTRY_COMPARE(editor.controller.recentLineTexts(), QStringList{u"【站1】→【站2】"_s});
    // The recent lines are fetched with GET.
    QCOMPARE(app.api.last(VehicleTaskEditController::recentLinesPath).method, QByteArray("GET"));
}

void TstVehicleTaskEdit::pickerReturnsTheTappedStation()
{
    TestApp app;
    OpenedPage<TravelStationSelectController> picker(
        app, Page::TravelStationSelect,
        {{u"allStations"_s, QVariant::fromValue(QList<TravelStation>{stop(1), stop(2)})}},
        {.under = {Page::VehicleTaskEdit}});
    QCOMPARE(picker.controller.allStationsView().size(), 2);
    // Choosing index 1 closes the picker with stop 2 as its only result.
    picker.controller.choose(1);
    QVERIFY(!picker.isOpen());
    QCOMPARE(picker.results.size(), 1);
    QCOMPARE(picker.results.constFirst().value<TravelStation>(), stop(2));
}

STATION_TEST_MAIN(TstVehicleTaskEdit)
// A stop's row says whether it has a name and a count: an empty name or a
// count of 0 is the server's value, shown as it is, not a gap.
void TstVehicleTaskEdit::rowsTellAGapFromAnEmptyValue_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<TravelStopRow>("row");
    // The row fields are, in order: name, whether a name was given, finished, count text, and
    // whether a count was given.
    QTest::newRow("nothing chosen") << QByteArray("{}") << TravelStopRow{{}, false, false, {}, false};
    QTest::newRow("empty name, count 0")
        << QByteArray(R"({"name": "", "cnt": 0})") << TravelStopRow{{}, true, false, u"0"_s, true};
    QTest::newRow("finished stop with a count")
        << QByteArray(R"({"name": "一号站", "isFinish": true, "cnt": 3})")
        << TravelStopRow{u"一号站"_s, true, true, u"3"_s, true};
    // A number for the name and a text for the count are not read as values, so the row shows
    // neither.
    QTest::newRow("a name of another type")
        << QByteArray(R"({"name": 5, "cnt": "3"})") << TravelStopRow{{}, false, false, {}, false};
}

void TstVehicleTaskEdit::rowsTellAGapFromAnEmptyValue()
{
    QFETCH(QByteArray, json);
    QFETCH(TravelStopRow, row);
    QCOMPARE(TravelStopRow::of(TravelStation::fromJson(QJsonDocument::fromJson(json).object())), row);
}

#include "tst_vehicle_task_edit.moc"
