/*
 * Tests the sheet for picking people, driving its state object directly rather than by taps. Each
 * test builds a PeopleSheet, which opens the sheet through DialogUtil::showSelectPeople over the
 * community-group page. The sheet is given a confirm callback that records what it reports, and a
 * function that returns whatever `available` holds at the moment it is asked. The tests then call
 * toggle, toggleAll and confirm on the SelectPeoplePopupViewState and compare names. A
 * QAbstractItemModelTester watches the sheet's rows model for the whole of each test.
 */
#include "app/routes/app_pages.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "app/app_context.h"
#include "app/navigation/navigator.h"
#include "app/modules/shared/dialog_util.h"
#include "app/widgets/select_people_popup_view.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Sets only id, name and working state; every other field keeps its default.
Butlers butler(qint64 id, const QString &name, qint64 state)
{
    Butlers b;
    b.id = id;
    b.name = name;
    b.workingState = state;
    return b;
}

// The default candidates are zhang, li and wang, in that order. zhao is never among them at first
// and only appears when a test reloads the page's list.
const Butlers zhang = butler(1, u"张三"_s, 1);
const Butlers li = butler(2, u"李四"_s, 0);
const Butlers wang = butler(3, u"王五"_s, 4);
const Butlers zhao = butler(4, u"赵六"_s, 2);

// Turns a list into names so that a failed QCOMPARE prints something readable; a person with no
// name shows as "?".
QStringList namesOf(const QList<Butlers> &people)
{
    QStringList names;
    for (const Butlers &person : people)
        names.append(person.name.value_or(u"?"_s));
    return names;
}

// The community-group page with the people sheet over it; `available` plays
// the page's list of butlers, which the page may reload while the sheet is open.
struct PeopleSheet
{
    // The pages are installed and the context is made current before the sheet opens. The
    // candidate function captures `this` and reads `available` on every call, so a test that
    // assigns `available` after construction stands for a reload the sheet has not yet seen.
    explicit PeopleSheet(const QList<qint64> &selectedIds, QList<Butlers> candidates = {zhang, li, wang})
        : available(std::move(candidates))
    {
        AppPages::install(navigator);
        context.setNavigator(&navigator);
        TestApp::setCurrent(&context);
        navigator.offAll(Page::CommunityManage);
        id = DialogUtil::showSelectPeople(
            &navigator,
            [this](const QList<Butlers> &chosen) {
                confirmed.append(chosen);
                // Records whether the sheet was still on the navigator's stack when the callback
                // ran.
                sheetOpenWhenCalled = navigator.contains(id);
            },
            [this] { return available; }, selectedIds);
        state = handleOf<SelectPeoplePopupViewState>(navigator, id);
        tester = std::make_unique<QAbstractItemModelTester>(state->rows());
    }
    // The model tester is dropped before the app context is cleared, so that it does not outlive
    // the checks it makes on the rows model.
    ~PeopleSheet()
    {
        tester.reset();
        TestApp::setCurrent(nullptr);
    }

    [[nodiscard]] QStringList chosen() const { return namesOf(state->selectedRiders()); }

    AppContext context;
    Navigator navigator;
    QList<Butlers> available;
    int id = 0;
    SelectPeoplePopupViewState *state = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QList<QList<Butlers>> confirmed;
    // Starts true, so the closed-before-the-call check passes only if the callback really ran with
    // the sheet already gone.
    bool sheetOpenWhenCalled = true;
};

} // namespace

class TstSelectPeoplePopupView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromIdsInCandidateOrder();
    void taps_data();
    void taps();
    void selectAllByMembership();
    void confirmKeepsOnlyCandidates();
    void confirmClosesFirstAndActsOnce();
    void noCandidates();
    void dismissalReportsNothing();
};

// Ids {3, 99, 1} give 张三 then 王五, which is candidate order and not the order of the ids; 99
// matches no one. The rows still list all three candidates, and only the chosen rows are checked.
void TstSelectPeoplePopupView::startsFromIdsInCandidateOrder()
{
    // An id that matches no candidate (a butler the station no longer offers) is dropped.
    PeopleSheet sheet({3, 99, 1});
    QCOMPARE(sheet.chosen(), (QStringList{u"张三"_s, u"王五"_s}));
    SelectPeopleRows *rows = sheet.state->rows();
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->data(rows->index(0), SelectPeopleRows::NameRole).toString(), u"张三"_s);
    QCOMPARE(rows->data(rows->index(2), SelectPeopleRows::WorkingStateRole).toInt(), 4);
    QVERIFY(rows->data(rows->index(0), SelectPeopleRows::CheckedRole).toBool());
    QVERIFY(!rows->data(rows->index(1), SelectPeopleRows::CheckedRole).toBool());
}

// Rows are indexes into {张三, 李四, 王五}. Take {1, 2} tapping row 0 twice: the first tap drops 张三, the
// second appends him after 李四. Indexes 3 and -1 change nothing.
void TstSelectPeoplePopupView::taps_data()
{
    QTest::addColumn<QList<qint64>>("preselected");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("chosen");

    QTest::newRow("ticks append in tap order")
        << QList<qint64>{} << QList<int>{2, 0} << QStringList{u"王五"_s, u"张三"_s};
    QTest::newRow("untick and tick again moves to the end")
        << QList<qint64>{1, 2} << QList<int>{0, 0} << QStringList{u"李四"_s, u"张三"_s};
    QTest::newRow("untick everything") << QList<qint64>{1, 2} << QList<int>{1, 0} << QStringList{};
    QTest::newRow("a row that is not there")
        << QList<qint64>{2} << QList<int>{3, -1} << QStringList{u"李四"_s};
}

// Whatever order the taps leave, confirm reports the same people in that same order.
void TstSelectPeoplePopupView::taps()
{
    QFETCH(QList<qint64>, preselected);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, chosen);
    PeopleSheet sheet(preselected);
    for (int row : std::as_const(rows))
        sheet.state->toggle(row);
    QCOMPARE(sheet.chosen(), chosen);
    sheet.state->confirm();
    QCOMPARE(namesOf(sheet.confirmed.value(0)), chosen);
}

// toggleAll chooses everyone unless every current candidate is already chosen, in which case it
// clears the selection.
void TstSelectPeoplePopupView::selectAllByMembership()
{
    PeopleSheet sheet({1});
    sheet.state->toggleAll(); // some chosen: choose all, in candidate order
    QCOMPARE(sheet.chosen(), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
    sheet.state->toggleAll(); // all chosen: clear
    QVERIFY(sheet.chosen().isEmpty());

    // The page reloads its butlers: 李四 is gone and 赵六 arrived. Two chosen out of
    // two candidates by count, but 赵六 is not chosen: "全选" chooses everyone.
    PeopleSheet reloaded({1, 2}, {zhang, li});
    reloaded.available = {zhang, zhao};
    reloaded.state->toggleAll();
    QCOMPARE(reloaded.chosen(), (QStringList{u"张三"_s, u"赵六"_s}));
    QCOMPARE(reloaded.state->rows()->rowCount(), 2);
    reloaded.state->toggleAll();
    QVERIFY(reloaded.chosen().isEmpty());
}

// Chosen ids 1, 2 and 3 confirmed against {张三, changed 王五, 赵六} leave only 张三. 王五 keeps id 3 but is
// dropped along with 李四.
void TstSelectPeoplePopupView::confirmKeepsOnlyCandidates()
{
    PeopleSheet sheet({1, 2, 3});
    // Reloaded while the sheet is open: 李四 left, and 王五's record changed.
    Butlers busyWang = wang;
    busyWang.workingState = 1;
    sheet.available = {zhang, busyWang, zhao};
    sheet.state->confirm();
    QCOMPARE(sheet.confirmed.size(), 1);
    QCOMPARE(namesOf(sheet.confirmed.first()), QStringList{u"张三"_s});
}

// The second confirm reports nothing. The sheet is off the stack before the callback runs, and the
// page underneath is all that is left.
void TstSelectPeoplePopupView::confirmClosesFirstAndActsOnce()
{
    PeopleSheet sheet({2});
    sheet.state->confirm();
    sheet.state->confirm();
    QCOMPARE(sheet.confirmed.size(), 1);
    QVERIFY(!sheet.sheetOpenWhenCalled);
    QCOMPARE(sheet.navigator.pages(), stackOf({Page::CommunityManage}));
}

// Id 1 finds no row. Select-all on nothing chooses nothing, yet confirm still calls back once,
// with an empty list.
void TstSelectPeoplePopupView::noCandidates()
{
    PeopleSheet sheet({1}, {});
    QCOMPARE(sheet.state->rows()->rowCount(), 0);
    sheet.state->toggleAll();
    QVERIFY(sheet.chosen().isEmpty());
    sheet.state->confirm();
    QCOMPARE(sheet.confirmed.size(), 1);
    QVERIFY(sheet.confirmed.first().isEmpty());
}

// Removing the sheet through the navigator is a dismissal, and it never calls back. The QPointer
// shows that the state object still exists while the sheet leaves, and a confirm on it is ignored.
void TstSelectPeoplePopupView::dismissalReportsNothing()
{
    PeopleSheet sheet({1});
    sheet.state->toggle(1);
    QVERIFY(sheet.navigator.remove(sheet.id));
    QVERIFY(sheet.confirmed.isEmpty());
    // The dismissed sheet slides down for a moment: a tap on its button then reports nothing.
    QPointer<SelectPeoplePopupViewState> leaving = sheet.state;
    QVERIFY(leaving);
    leaving->confirm();
    QVERIFY(sheet.confirmed.isEmpty());
}

STATION_TEST_MAIN(TstSelectPeoplePopupView)
#include "tst_select_people_popup_view.moc"
