/*
 * Tests three pieces: the navigator's stack model, the container that hands out shared
 * controllers, and the shown-entries model that keeps closed entries drawn while they leave.
 * Navigator tests install the app page table, open pages, dialogs and sheets, then check the
 * stack, the results delivered to openers, the covered and transition roles and the signals.
 * ShownEntries tests attach that model to a navigator and follow leaving rows and the touch shield
 * through their timers. Wherever QAbstractItemModelTester watches a model, each change must also
 * keep Qt's model rules.
 */
#include "app/modules/shared/page_controller.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/navigation/shown_entries.h"
#include "app/routes/app_pages.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushDeliversResultToOpener();
    void backKeepsTheLastEntry();
    void removeByIdentityLeavesTheTop();
    void offAllReplacesWithoutResults();
    void coveredFollowsThePagesAbove();
    void containerKeepsTheExistingInstance();
    void containerForgetsDestroyedAndRemoved();
    void containerBuildsLazily();
    void closedPageLendsNoController();
    void closedSheetStaysShownWhileLeaving();
    void closedEntriesShieldTheStackForTheirExit();
    void pageTableNamesEachPagesTransition();
};

void TstNavigator::pushDeliversResultToOpener()
{
    Navigator nav;
    AppPages::install(nav);
    // The tester checks each row insertion and removal the navigator makes in this test against
    // Qt's model rules.
    QAbstractItemModelTester tester(&nav);
    nav.offAll(Page::Home);
    QVariant received = u"untouched"_s;
    // The callback records what the page returns when it closes.
    nav.to(Page::OrderDetail, {{u"id"_s, 7}}, [&](const QVariant &result) { received = result; });
    QCOMPARE(nav.pages(), stackOf({Page::Home, Page::OrderDetail}));
    QCOMPARE(nav.top()->arguments.value(u"id"_s).toInt(), 7);

    // The value passed to back is the result the opener receives.
    QVERIFY(nav.back(true));
    QCOMPARE(received, QVariant(true));
    QCOMPARE(nav.pages(), stackOf({Page::Home}));

    // Closed without a result: the opener hears a null result.
    nav.to(Page::OrderDetail, {}, [&](const QVariant &result) { received = result; });
    QVERIFY(nav.back());
    QVERIFY(!received.isValid());

    // ... or the one the page kept for that case; a result given on closing wins.
    QSignalSpy closed(&nav, &Navigator::closed);
    // to returns the new entry's id, which setResult and remove then address.
    int id = nav.to(Page::OrderDetail, {}, [&](const QVariant &result) { received = result; });
    nav.setResult(id, true);
    QVERIFY(nav.remove(id));
    QCOMPARE(received, QVariant(true));
    // The closed signal carries the result as its second argument.
    QCOMPARE(closed.takeFirst().at(1), QVariant(true));
    id = nav.to(Page::OrderDetail, {}, [&](const QVariant &result) { received = result; });
    nav.setResult(id, true);
    // back(false) overrides the result stored earlier with setResult.
    QVERIFY(nav.back(false));
    QCOMPARE(received, QVariant(false));
}

void TstNavigator::backKeepsTheLastEntry()
{
    Navigator nav;
    AppPages::install(nav);
    // back refuses on an empty stack, and also when only one entry is left, which stays.
    QVERIFY(!nav.back());
    nav.offAll(Page::Login);
    QVERIFY(!nav.back());
    QCOMPARE(nav.depth(), 1);
}

void TstNavigator::removeByIdentityLeavesTheTop()
{
    Navigator nav;
    AppPages::install(nav);
    nav.offAll(Page::Home);
    QVariant dialogResult;
    const int dialog = nav.open(Navigator::Kind::Dialog, u"ConfirmDialog"_s, {},
                                [&](const QVariant &result) { dialogResult = result; });
    // The dialog's action opened a page at once; closing the dialog must not close that page.
    nav.to(Page::OrderDetail);
    // remove closes by id whatever lies above it: the dialog goes with the result false, while the
    // page opened over it stays.
    QVERIFY(nav.remove(dialog, false));
    QCOMPARE(dialogResult, QVariant(false));
    QCOMPARE(nav.pages(), stackOf({Page::Home, Page::OrderDetail}));
    // An id that is already gone is refused.
    QVERIFY(!nav.remove(dialog));
    QVERIFY(!nav.contains(dialog));
}

void TstNavigator::offAllReplacesWithoutResults()
{
    Navigator nav;
    AppPages::install(nav);
    QAbstractItemModelTester tester(&nav);
    nav.offAll(Page::Home);
    int calls = 0;
    nav.to(Page::OrderDetail, {}, [&](const QVariant &) { ++calls; });
    QSignalSpy changed(&nav, &Navigator::stackChanged);
    // Replacing the stack returns the new top's id; passing false turns its animation off.
    const int login = nav.offAll(Page::Login, {}, false);
    QCOMPARE(nav.pages(), stackOf({Page::Login}));
    QCOMPARE(nav.topId(), login);
    QVERIFY(!nav.top()->animated);
    // Entries dropped by offAll never call their openers.
    QCOMPARE(calls, 0);
    // The whole replacement is announced with a single stackChanged.
    QCOMPARE(changed.count(), 1);
}

void TstNavigator::coveredFollowsThePagesAbove()
{
    Navigator nav;
    AppPages::install(nav);
    nav.offAll(Page::Home);
    nav.open(Navigator::Kind::Sheet, u"CommonSheet"_s);
    // Reads the covered role of one stack row.
    auto covered = [&](int row) { return nav.data(nav.index(row), Navigator::CoveredRole).toBool(); };
    QVERIFY(!covered(0)); // a sheet shows the page beneath it
    nav.to(Page::OrderDetail);
    // A page pushed on top covers both the sheet and the page under it; the top row itself is not
    // covered.
    QVERIFY(covered(0));
    QVERIFY(covered(1));
    QVERIFY(!covered(2));
    nav.back();
    QVERIFY(!covered(0));
}

void TstNavigator::containerKeepsTheExistingInstance()
{
    Container container;
    QObject first;
    first.setObjectName(u"first"_s);
    QObject second;
    // put registers by class name and returns whatever instance is already registered, so the
    // second QObject gets the first one back.
    QCOMPARE(container.put(&first), &first);
    QCOMPARE(container.put(&second), &first);
    QCOMPARE(container.find(u"QObject"_s), &first);
    QVERIFY(container.remove(u"QObject"_s));
    // After remove the name is free, and the next put registers the new object.
    QCOMPARE(container.put(&second), &second);
}

void TstNavigator::containerForgetsDestroyedAndRemoved()
{
    Container container;
    {
        QObject page;
        container.put(&page);
        QVERIFY(container.isRegistered(u"QObject"_s));
    }
    // Leaving the scope destroyed the object and the container dropped it, so nothing is found or
    // removed.
    QVERIFY(!container.isRegistered(u"QObject"_s));
    QCOMPARE(container.find(u"QObject"_s), nullptr);
    QVERIFY(!container.remove(u"QObject"_s));
}

void TstNavigator::containerBuildsLazily()
{
    Container container;
    int built = 0;
    // The factory runs only on the first find; after that the built object is returned each time.
    container.lazyPut<QObject>([&] {
        ++built;
        return new QObject;
    });
    QCOMPARE(built, 0);
    QObject *instance = container.find<QObject>();
    QVERIFY(instance);
    QCOMPARE(container.find<QObject>(), instance);
    QCOMPARE(built, 1);
    QVERIFY(container.remove<QObject>());
    QVERIFY(!container.isRegistered(u"QObject"_s));
}

void TstNavigator::closedPageLendsNoController()
{
    Navigator navigator;
    AppPages::install(navigator);
    Container container;
    // Wires a controller to this navigator and container, takes its entry id from the current top,
    // then starts whichever instance the container keeps and returns it.
    const auto pageController = [&](PageController &controller) {
        controller.setNavigator(&navigator);
        controller.setContainer(&container);
        controller.setEntryId(navigator.topId());
        auto *kept = qobject_cast<PageController *>(container.put(&controller));
        kept->start();
        return kept;
    };

    navigator.offAll(Page::Home);
    PageController first;
    QCOMPARE(pageController(first), &first);
    // A second page of the kind while the first is on the stack shares its controller.
    navigator.to(Page::Home);
    PageController second;
    // The container still holds the first controller while its page is on the stack.
    QCOMPARE(pageController(second), &first);

    // The stack replaced while the old view (and its controller) still lives:
    // the new page gets a controller of its own.
    navigator.offAll(Page::Home);
    PageController third;
    // The first page's entry is gone from the stack, so the container no longer lends its
    // controller, even though the object still lives.
    QCOMPARE(pageController(third), &third);
    QCOMPARE(container.find<PageController>(), &third);
}

namespace {
QVariant shown(const ShownEntries &entries, int row, int role)
{
    return entries.data(entries.index(row), role);
}
} // namespace

void TstNavigator::closedSheetStaysShownWhileLeaving()
{
    Navigator nav;
    AppPages::install(nav);
    nav.offAll(Page::Home);
    ShownEntries entries;
    // Problems the tester finds in the model are reported as test failures.
    QAbstractItemModelTester tester(&entries, QAbstractItemModelTester::FailureReportingMode::QtTest);
    entries.setNavigator(&nav);
    const int sheet = nav.open(Navigator::Kind::Sheet, u"CommonSheet"_s);
    QCOMPARE(entries.rowCount(), 2);
    QCOMPARE(shown(entries, 1, ShownEntries::LeavingRole), QVariant(false));

    // The navigator forgets it at once; the stack still draws it, leaving.
    QVERIFY(nav.close(sheet));
    QCOMPARE(nav.depth(), 1);
    QCOMPARE(entries.rowCount(), 2);
    QCOMPARE(shown(entries, 1, Navigator::EntryIdRole).toInt(), sheet);
    QCOMPARE(shown(entries, 1, ShownEntries::LeavingRole), QVariant(true));
    QCOMPARE(shown(entries, 1, Navigator::KindRole).value<Navigator::Kind>(), Navigator::Kind::Sheet);
    // Nothing is above the leaving sheet yet, so it is not covered.
    QCOMPARE(shown(entries, 1, Navigator::CoveredRole), QVariant(false));

    // A page opened meanwhile lands above it and covers it.
    const int page = nav.to(Page::OrderDetail);
    QCOMPARE(entries.rowCount(), 3);
    QCOMPARE(shown(entries, 2, Navigator::EntryIdRole).toInt(), page);
    QCOMPARE(shown(entries, 2, Navigator::PageRole).toString(), viewOf(Page::OrderDetail));
    QCOMPARE(shown(entries, 1, Navigator::CoveredRole), QVariant(true));
    QCOMPARE(shown(entries, 0, Navigator::CoveredRole), QVariant(true));

    // Once it has left, the rows are the navigator's again.
    QTRY_COMPARE(entries.leavingCount(), 0);
    QCOMPARE(entries.rowCount(), 2);
    QCOMPARE(shown(entries, 1, Navigator::EntryIdRole).toInt(), page);
}

void TstNavigator::closedEntriesShieldTheStackForTheirExit()
{
    Navigator nav;
    AppPages::install(nav);
    nav.offAll(Page::Home);
    ShownEntries entries;
    QAbstractItemModelTester tester(&entries, QAbstractItemModelTester::FailureReportingMode::QtTest);
    entries.setNavigator(&nav);
    QVERIFY(!entries.isShielding());

    // A dialog goes at once, yet what it uncovers takes no touch for a while.
    nav.open(Navigator::Kind::Dialog, u"ConfirmDialog"_s);
    QVERIFY(!entries.isShielding());
    // The clock measures how long the shield lasts after the dialog closes.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(nav.back());
    // A closed dialog leaves no row behind, yet the shield still starts.
    QCOMPARE(entries.rowCount(), 1);
    QVERIFY(entries.isShielding());
    QTRY_VERIFY(!entries.isShielding());
    // The shield lasts at least shieldDuration, with one millisecond of slack.
    QVERIFY(clock.elapsed() >= ShownEntries::shieldDuration() - 1);

    // A page slides out, shown and leaving, as long as the shield lasts.
    const int page = nav.to(Page::OrderDetail);
    clock.restart();
    QVERIFY(nav.back());
    QCOMPARE(entries.rowCount(), 2);
    QCOMPARE(shown(entries, 1, Navigator::EntryIdRole).toInt(), page);
    QCOMPARE(shown(entries, 1, ShownEntries::LeavingRole), QVariant(true));
    // The page being left no longer covers Home beneath it.
    QCOMPARE(shown(entries, 0, Navigator::CoveredRole), QVariant(false));
    QVERIFY(entries.isShielding());
    QTRY_COMPARE(entries.leavingCount(), 0);
    QTRY_VERIFY(!entries.isShielding());
    // For a page, the shield lasts at least the page's leave duration.
    QVERIFY(clock.elapsed() >= ShownEntries::pageLeaveDuration() - 1);

    // Two sheets closing together leave together; a new stack ends their
    // leaving at once, and shields the page that replaced what was shown.
    const int lower = nav.open(Navigator::Kind::Sheet, u"CommonSheet"_s);
    const int upper = nav.open(Navigator::Kind::Sheet, u"CommonSheet"_s);
    QVERIFY(nav.close(lower));
    QVERIFY(nav.close(upper));
    // Both closed sheets stay as leaving rows, in stack order, with the lower one in row 1 just
    // above Home.
    QCOMPARE(entries.leavingCount(), 2);
    QCOMPARE(shown(entries, 1, Navigator::EntryIdRole).toInt(), lower);
    QTRY_VERIFY(!entries.isShielding());
    nav.offAll(Page::Login);
    QCOMPARE(entries.rowCount(), 1);
    QCOMPARE(entries.leavingCount(), 0);
    QCOMPARE(shown(entries, 0, Navigator::PageRole).toString(), viewOf(Page::Login));
    QVERIFY(entries.isShielding());
}

void TstNavigator::pageTableNamesEachPagesTransition()
{
    Navigator nav;
    AppPages::install(nav);
    nav.offAll(Page::Home);
    nav.to(Page::VehicleTaskEdit);
    nav.to(Page::TravelStationSelect);
    const auto transitionAt = [&nav](int row) {
        return nav.data(nav.index(row), Navigator::TransitionRole).value<Navigator::Transition>();
    };
    // The editor comes in from the right and the picker from the bottom, as the page table sets,
    // and top() reports the same as the role.
    QCOMPARE(transitionAt(1), Navigator::Transition::FromRight);
    QCOMPARE(transitionAt(2), Navigator::Transition::FromBottom);
    QCOMPARE(nav.top()->transition, Navigator::Transition::FromBottom);
}

STATION_TEST_MAIN(TstNavigator)
#include "tst_navigator.moc"
