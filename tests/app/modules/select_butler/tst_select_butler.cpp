/*
 * Tests SelectButlerController on the butler selection page for order 1007. The list keeps the
 * server's order, nothing is posted until a row is chosen, and the chosen butler is assigned. A
 * failed assignment keeps the choice, and a tap while a post is open sends nothing. openSelection
 * seeds the list answer before the page opens so that the controller's load finds it; each test
 * seeds its assign answer before rebindButler posts. A successful assignment pops the page with
 * the result true, back to the main tab.
 */
#include "app/modules/select_butler/controllers/select_butler_controller.h"
#include "support/list_rows.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace select_butler_test {

const QString listPath = QString::fromLatin1(SelectButlerController::listPath);
const QString assignPath = QString::fromLatin1(SelectButlerController::assignPath);

// butler(301, 4) gives id 301, name B301 and workingState 4.
QVariantMap butler(qint64 id, int state)
{
    return {{u"id"_s, id}, {u"name"_s, u"B%1"_s.arg(id)}, {u"workingState"_s, state}};
}

// The selection page for order 1007, whose butlers the server answers with `answer`.
OpenedPage<SelectButlerController> openSelection(TestApp &app, const QVariantMap &answer)
{
    app.api.ok(listPath, answer);
    return {app, Page::SelectButler, {{u"model"_s, QVariantMap{{u"id"_s, 1007}}}}};
}

class TstSelectButler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listKeepsTheAnswersOrder_data();
    void listKeepsTheAnswersOrder();
    void nothingSentWithoutAChoice();
    void assignsTheChosenButler();
    void failedAssignmentKeepsTheChoice();
    void doubleTapPostsOnce();
};

void TstSelectButler::listKeepsTheAnswersOrder_data()
{
    QTest::addColumn<QVariantMap>("answer");
    QTest::addColumn<QList<qint64>>("expected");
    // Rows keep the answer's order; they are not sorted by id or by state.
    QTest::newRow("mixed states, unsorted")
        << QVariantMap{{u"butlers"_s, QVariantList{butler(303, 0), butler(301, 4), butler(302, 2)}}}
        << QList<qint64>{303, 301, 302};
    // An answer without a butlers key gives an empty list, not an error.
    QTest::newRow("no butlers key") << QVariantMap{} << QList<qint64>{};
}

void TstSelectButler::listKeepsTheAnswersOrder()
{
    QFETCH(QVariantMap, answer);
    QFETCH(QList<qint64>, expected);
    TestApp app;
    auto page = openSelection(app, answer);
    // QAbstractItemModelTester checks that the model's signals and row counts stay consistent
    // while the rows arrive.
    QAbstractItemModelTester tester(page.controller.butlers());
    QVERIFY(app.api.waitFor(listPath));
    QTRY_COMPARE(rowIds(page.controller.butlers()), expected);
    // Calling ready again after the list has loaded sends no second request.
    QVERIFY(app.startsNoRequest([&] { page.controller.ready(); })); // once only
}

void TstSelectButler::nothingSentWithoutAChoice()
{
    TestApp app;
    auto page = openSelection(app, {{u"butlers"_s, QVariantList{butler(301, 1)}}});
    QTRY_COMPARE(page.controller.butlers()->rowCount(), 1);
    QVERIFY(!page.controller.canConfirm());
    // rebindButler with nothing chosen, and selecting row 5 of a one-row list, both send nothing
    // and leave the page open.
    QVERIFY(app.startsNoRequest([&] {
        page.controller.rebindButler();
        page.controller.selectButler(5); // no such row
        page.controller.rebindButler();
    }));
    QCOMPARE(app.navigator.topPage(), viewOf(Page::SelectButler));
}

void TstSelectButler::assignsTheChosenButler()
{
    TestApp app;
    auto page = openSelection(app, {{u"butlers"_s, QVariantList{butler(301, 1), butler(302, 2)}}});
    QTRY_COMPARE(page.controller.butlers()->rowCount(), 2);
    app.api.ok(assignPath);
    page.controller.selectButler(0);
    // Row 1 replaces row 0 and a repeat tap keeps it, so selectedId ends as 302 held as a qint64.
    page.controller.selectButler(1);
    page.controller.selectButler(1); // a second tap keeps it
    QCOMPARE(page.controller.selectedId(), QVariant(302LL));
    QVERIFY(page.controller.canConfirm());
    page.controller.rebindButler();
    QVERIFY(app.api.waitFor(assignPath));
    // Both ids go out as form strings.
    QCOMPARE(app.api.last(assignPath).param(u"orderId"_s), u"1007"_s);
    QCOMPARE(app.api.last(assignPath).param(u"butlerId"_s), u"302"_s);
    QTRY_COMPARE(page.results, QVariantList{true});
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

void TstSelectButler::failedAssignmentKeepsTheChoice()
{
    TestApp app;
    auto page = openSelection(app, {{u"butlers"_s, QVariantList{butler(301, 1)}}});
    QTRY_COMPARE(page.controller.butlers()->rowCount(), 1);
    // Error code 1 with a message: the message is shown as a toast, the page stays open, the
    // choice is kept and isAssigning is reset.
    app.api.fail(assignPath, 1, u"管家不存在"_s);
    page.controller.selectButler(0);
    page.controller.rebindButler();
    QTRY_COMPARE(app.toasts, QStringList{u"管家不存在"_s});
    QCOMPARE(app.navigator.topPage(), viewOf(Page::SelectButler));
    QCOMPARE(page.controller.selectedId(), QVariant(301LL));
    QVERIFY(!page.controller.isAssigning());

    app.api.ok(assignPath); // the button can be tapped again
    page.controller.rebindButler();
    QTRY_COMPARE(page.results, QVariantList{true});
}

void TstSelectButler::doubleTapPostsOnce()
{
    TestApp app;
    auto page = openSelection(app, {{u"butlers"_s, QVariantList{butler(301, 1)}}});
    QTRY_COMPARE(page.controller.butlers()->rowCount(), 1);
    // The 150 ms delay keeps the first post open while the second tap arrives.
    app.api.on(assignPath, ApiAnswer::ok().after(150));
    page.controller.selectButler(0);
    page.controller.rebindButler();
    QVERIFY(app.startsNoRequest([&] { page.controller.rebindButler(); }));
    QTRY_COMPARE(page.results, QVariantList{true});
    // Once the page has closed, a further call still posts nothing.
    QVERIFY(app.startsNoRequest([&] { page.controller.rebindButler(); }));
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

STATION_TEST_MAIN(TstSelectButler)

} // namespace select_butler_test

#include "tst_select_butler.moc"
