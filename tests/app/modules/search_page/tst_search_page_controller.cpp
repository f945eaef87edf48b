/*
 * Tests SearchPageController against the TestApp scripted api: searching, opening a result,
 * filling the field from the clipboard, and how failed or overlapping searches treat the shown
 * list. Answers are queued per path with ok, once or on, and can be delayed with after. The once
 * answers are used in turn before an on answer repeats, so a test's sequence of searchWithKey
 * calls meets them one by one. searchFound builds the tasks list that the search path answers
 * with.
 */
#include "app/data/models/task_model.h"
#include "app/modules/search_page/controllers/search_page_controller.h"
#include "app/widgets/task_list_model.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QString taskSearchPath = QString::fromLatin1(SearchPageController::searchPath);

// For {{1, 0}} it returns {tasks: [{id: 1, serial: DD1, taskStatus: 0}]}.
QVariantMap searchFound(const QList<std::pair<int, int>> &idsAndStates)
{
    QVariantList tasks;
    for (const auto &[id, state] : idsAndStates)
        tasks << QVariantMap{{u"id"_s, id}, {u"serial"_s, u"DD%1"_s.arg(id)}, {u"taskStatus"_s, state}};
    return {{u"tasks"_s, tasks}};
}
} // namespace

class TstSearchPageController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showRepair_data();
    void showRepair();
    void clipboardFillsTheFieldAsItStands();
    void submitSendsTheTextUnchanged_data();
    void submitSendsTheTextUnchanged();
    void failureAndEditsKeepTheResults();
    void laterSearchDecides();
};

void TstSearchPageController::showRepair_data()
{
    QTest::addColumn<QVariant>("taskStatus");
    QTest::addColumn<bool>("repair");
    for (const int state : {0, 1, 5, 10, 11})
        QTest::addRow("status %d", state) << QVariant(state) << true;
    for (const int state : {6, 14, -1, 2, 3, 12})
        QTest::addRow("status %d", state) << QVariant(state) << false;
    // A task with no taskStatus at all must give false and not fail.
    QTest::newRow("no status") << QVariant() << false;
}

// A result opens the detail with exactly the order and its repair flag.
void TstSearchPageController::showRepair()
{
    QFETCH(QVariant, taskStatus);
    QFETCH(bool, repair);
    TestApp app;
    QVariantMap task{{u"id"_s, 42}, {u"serial"_s, u"DD42"_s}};
    if (taskStatus.isValid())
        task.insert(u"taskStatus"_s, taskStatus);
    app.api.ok(taskSearchPath, {{u"tasks"_s, QVariantList{task}}});
    QObject stale;
    // Registers a placeholder detail controller; openTask must remove it before navigating, which
    // the isRegistered check below proves.
    app.container.lazyPut(u"OrderDetailController"_s, [&stale] { return &stale; });

    OpenedPage<SearchPageController> page(app, Page::SearchPage, {}, {.under = {}});
    SearchPageController &controller = page.controller;
    controller.searchWithKey(u"DD42"_s);
    QTRY_COMPARE(controller.tasks()->count(), 1);
    controller.openTask(0);
    QVERIFY(!app.container.isRegistered(u"OrderDetailController"_s));
    QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
    const QVariantMap arguments = app.navigator.top()->arguments;
    // Only these two keys are passed; QVariantMap keys come back sorted, so the expected list is
    // in alphabetical order.
    QCOMPARE(arguments.keys(), (QStringList{u"showRepair"_s, u"taskModel"_s}));
    QCOMPARE(arguments.value(u"showRepair"_s), QVariant(repair));
    QCOMPARE(arguments.value(u"taskModel"_s).value<TaskModel>().serial, u"DD42"_s);

    // Its result is ignored: nothing is searched again.
    QVERIFY(app.startsNoRequest([&] { return app.navigator.back(true); }));
}

void TstSearchPageController::clipboardFillsTheFieldAsItStands()
{
    SearchPageController controller;
    QSignalSpy filled(&controller, &SearchPageController::fieldFilled);
    // Blanks and the plus are passed through fieldFilled verbatim, while searchText stays empty,
    // so offering the clipboard fills the field without searching.
    QGuiApplication::clipboard()->setText(u"  DD+01 "_s);
    controller.offerClipboard();
    QCOMPARE(filled.count(), 1);
    QCOMPARE(filled.at(0).at(0).toString(), u"  DD+01 "_s);
    QCOMPARE(controller.searchText(), QString());

    // Nothing on the clipboard: the field stays as it is.
    QGuiApplication::clipboard()->clear();
    // An empty clipboard emits nothing.
    controller.offerClipboard();
    QCOMPARE(filled.count(), 1);
}

void TstSearchPageController::submitSendsTheTextUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blanks and a plus") << u"  DD+01 "_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("quote and ampersand") << u"a'&b=c"_s;
}

void TstSearchPageController::submitSendsTheTextUnchanged()
{
    QFETCH(QString, text);
    TestApp app;
    // The 100 ms delay keeps the request open long enough to see the loading indicator.
    app.api.on(taskSearchPath, ApiAnswer::ok(searchFound({{1, 0}})).after(100));
    SearchPageController controller;
    app.wire(controller);
    controller.searchWithKey(text);
    QTRY_VERIFY(app.commonUtil.loadingVisible());
    QVERIFY(app.api.waitFor(taskSearchPath));
    // The text goes out as the single form field s, exactly as given, even when it is empty or
    // holds quote, ampersand and equals characters.
    QVERIFY(app.api.last().hasParam(u"s"_s));
    QCOMPARE(app.api.last().param(u"s"_s), text);
    QCOMPARE(app.api.last().form.size(), 1);
    QTRY_COMPARE(controller.tasks()->count(), 1);
    QTRY_VERIFY(!app.commonUtil.loadingVisible());
}

void TstSearchPageController::failureAndEditsKeepTheResults()
{
    TestApp app;
    // The answers come in turn: two tasks, business error code 5, HTTP 502, and then an empty ok
    // for every later call.
    app.api.once(taskSearchPath, ApiAnswer::ok(searchFound({{1, 0}, {2, 3}})));
    app.api.once(taskSearchPath, ApiAnswer::code(5, u"查询失败"_s));
    app.api.once(taskSearchPath, ApiAnswer::http(502));
    app.api.on(taskSearchPath, ApiAnswer::ok({}));
    SearchPageController controller;
    app.wire(controller);
    controller.searchWithKey(u"DD"_s);
    QTRY_COMPARE(controller.tasks()->count(), 2);

    controller.searchWithKey(u"DD"_s);
    // The error's message becomes a toast and the 502 adds a second one; neither clears the two
    // earlier results.
    QTRY_COMPARE(app.toasts, QStringList{u"查询失败"_s});
    controller.searchWithKey(u"DD"_s);
    QTRY_COMPARE(app.toasts.size(), 2);
    QCOMPARE(controller.tasks()->count(), 2);

    // An answer without a list searchFound nothing.
    controller.searchWithKey(u"x"_s);
    // An ok answer without a tasks key empties the list.
    QTRY_COMPARE(controller.tasks()->count(), 0);
}

void TstSearchPageController::laterSearchDecides()
{
    TestApp app;
    // The first search is answered 300 ms late, after the second; its single task must not replace
    // the second search's two.
    app.api.once(taskSearchPath, ApiAnswer::ok(searchFound({{1, 0}})).after(300));
    app.api.once(taskSearchPath, ApiAnswer::ok(searchFound({{2, 0}, {3, 0}})));
    SearchPageController controller;
    app.wire(controller);
    controller.searchWithKey(u"1"_s);
    controller.searchWithKey(u"2"_s);
    QTRY_COMPARE(controller.tasks()->count(), 2);
    QTRY_COMPARE(app.api.pendingAnswers(), 0);
    QVERIFY(app.waitAnswered(taskSearchPath, 2));
    // Even after both answers have arrived, the first row is id 2, from the later search.
    QCOMPARE(controller.tasks()->at(0).id.value_or(-1), qint64(2));
}

STATION_TEST_MAIN(TstSearchPageController)
#include "tst_search_page_controller.moc"
