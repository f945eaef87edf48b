/*
 * Tests the sheet for picking a reassign reason, which opens over the dispatch page. The
 * ReasonSheet fixture installs the pages on a navigator and registers its context as the current
 * test app. It then resets the stack to the dispatch page, opens the sheet through
 * DialogUtil::showReassign with a callback that records every confirmation, and fetches the
 * sheet's state by its id. The tests drive that state with select, onInputChange, confirm and
 * close, and check what the callback received and what the navigator stack looks like.
 */
#include "app/routes/app_pages.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "app/app_context.h"
#include "app/data/models/task_model.h"
#include "app/navigation/navigator.h"
#include "app/modules/shared/dialog_util.h"
#include "app/widgets/reassign_reason_pick.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One entry is recorded for each time the confirm callback runs.
struct Confirmed
{
    AbnormalType reason;
    QString remark;
};

// The dispatch page with the reason sheet over it.
struct ReasonSheet
{
    // The default title is plain text; questionEscapesTheNames passes markup instead.
    ReasonSheet(const QString &title = u"#12 幸福里 3 号楼"_s)
    {
        AppPages::install(navigator);
        context.setNavigator(&navigator);
        // The destructor body clears this again before the context member is destroyed, so no test
        // is left with a pointer to a dead context.
        TestApp::setCurrent(&context);
        navigator.offAll(Page::DispatchOrder);
        TaskModel task;
        task.title = title;
        id = DialogUtil::showReassign(
            &navigator,
            [this](const AbnormalType &reason, const QString &remark) {
                confirmed.append({reason, remark});
            },
            task, u"张三"_s);
        // The sheet's id is kept so tests can compare it with the navigator's top id.
        state = handleOf<ReassignReasonPickState>(navigator, id);
    }
    ~ReasonSheet() { TestApp::setCurrent(nullptr); }

    AppContext context;
    Navigator navigator;
    int id = 0;
    ReassignReasonPickState *state = nullptr;
    QList<Confirmed> confirmed;
};

} // namespace

class TstReassignReasonPick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eightReasonsInOrder();
    void confirmReportsReasonAndRemark_data();
    void confirmReportsReasonAndRemark();
    void confirmLeavesTheSheetOpen();
    void questionEscapesTheNames();
};

void TstReassignReasonPick::eightReasonsInOrder()
{
    ReasonSheet sheet;
    QCOMPARE(sheet.navigator.top()->kind, Navigator::Kind::Sheet);
    QStringList names;
    for (const AbnormalType &reason : sheet.state->reasons()) {
        // Each reason's value equals its position, 0 to 7, which is why the tests can tap an index
        // and expect the same value back.
        QCOMPARE(reason.value, qint64(names.size()));
        names.append(reason.name);
    }
    QCOMPARE(names, (QStringList{u"骑手主动要单"_s, u"顺路单没派"_s, u"派单不顺路"_s, u"系统派单少"_s,
                                 u"可车送"_s, u"车坏了"_s, u"未打包完成"_s, u"其他原因"_s}));
    // With nothing tapped, the selection is an empty name with value -1, and the sheet reports no
    // remark text.
    QCOMPARE(sheet.state->selectedReason(), (AbnormalType{u""_s, -1}));
    QVERIFY(!sheet.state->remarkText());
    QCOMPARE(sheet.state->sheetHeight(), 500.0);
}

void TstReassignReasonPick::confirmReportsReasonAndRemark_data()
{
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("value"); // -1: no callback
    QTest::addColumn<QString>("remark");

    QTest::newRow("no reason chosen") << QList<int>{} << QStringList{u"顺路"_s} << -1 << u""_s;
    // Index 8 lies past the last reason (7), so the tap selects nothing and confirming reports
    // nothing.
    QTest::newRow("unknown reason") << QList<int>{8} << QStringList{} << -1 << u""_s;
    QTest::newRow("reason, field never touched") << QList<int>{2} << QStringList{} << 2 << u""_s;
    // Tapping the same reason again keeps it selected rather than clearing it.
    QTest::newRow("the last tap wins") << QList<int>{1, 7, 7} << QStringList{} << 7 << u""_s;
    // Leading and trailing whitespace is trimmed from the remark, including U+3000 full-width
    // spaces, tabs and newlines. Inner spaces are kept.
    QTest::newRow("spaces around the remark")
        << QList<int>{0} << QStringList{u"  柜子满了 "_s} << 0 << u"柜子满了"_s;
    QTest::newRow("full-width spaces around the remark")
        << QList<int>{5} << QStringList{u"\u3000车胎没气\u3000\u3000"_s} << 5 << u"车胎没气"_s;
    QTest::newRow("tabs and line breaks")
        << QList<int>{3} << QStringList{u"\t派少了\n"_s} << 3 << u"派少了"_s;
    QTest::newRow("inner spaces stay")
        << QList<int>{6} << QStringList{u" 还差 两单 "_s} << 6 << u"还差 两单"_s;
    // Only the last input counts, so a field typed into and then emptied gives an empty remark.
    QTest::newRow("typed, then erased")
        << QList<int>{4} << QStringList{u"可"_s, u"可车"_s, u"可"_s, u""_s} << 4 << u""_s;
    // A remark of blanks only still lets the reason be confirmed, with an empty remark.
    QTest::newRow("only blanks") << QList<int>{4} << QStringList{u" \u3000 "_s} << 4 << u""_s;
}

void TstReassignReasonPick::confirmReportsReasonAndRemark()
{
    QFETCH(QList<int>, taps);
    QFETCH(QStringList, inputs);
    QFETCH(int, value);
    QFETCH(QString, remark);

    ReasonSheet sheet;
    for (int tap : std::as_const(taps))
        sheet.state->select(tap);
    for (const QString &input : std::as_const(inputs))
        sheet.state->onInputChange(input);
    // canConfirm depends only on a valid reason being chosen: the first row has a remark but no
    // reason, so it cannot confirm.
    QCOMPARE(sheet.state->canConfirm(), value >= 0);
    sheet.state->confirm();
    if (value < 0) {
        QVERIFY(sheet.confirmed.isEmpty());
        return;
    }
    QCOMPARE(sheet.confirmed.size(), 1);
    QCOMPARE(sheet.confirmed.first().reason.value, qint64(value));
    // The reported name must be the name of the reason at that index in the list.
    QCOMPARE(sheet.confirmed.first().reason.name, sheet.state->reasons().at(value).name);
    QCOMPARE(sheet.confirmed.first().remark, remark);
}

void TstReassignReasonPick::confirmLeavesTheSheetOpen()
{
    ReasonSheet sheet;
    sheet.state->select(1);
    sheet.state->confirm();
    // Confirming does not pop the sheet: it stays on top and can report again with a new remark.
    QCOMPARE(sheet.navigator.topId(), sheet.id);
    sheet.state->onInputChange(u"顺路"_s);
    sheet.state->confirm();
    QCOMPARE(sheet.confirmed.size(), 2);
    QCOMPARE(sheet.confirmed.last().remark, u"顺路"_s);

    // "取消" (or a dismissal) closes it; nothing is reported any more.
    QVERIFY(sheet.state->close());
    sheet.state->confirm();
    QCOMPARE(sheet.confirmed.size(), 2);
    QCOMPARE(sheet.navigator.pages(), stackOf({Page::DispatchOrder}));
}

void TstReassignReasonPick::questionEscapesTheNames()
{
    ReasonSheet sheet(u"<i>A&B</i>"_s);
    const QString question = sheet.state->question();
    // The task title is HTML-escaped, so markup in it is shown as text.
    QVERIFY(question.contains(u"&lt;i&gt;A&amp;B&lt;/i&gt;"_s));
    QVERIFY(!question.contains(u"<i>"_s));
    // The rider's name, followed by a space, is wrapped in bold colour markup inside the question.
    QVERIFY(question.contains(u"<b><font color=\"#DD000000\">张三 </font></b>"_s));
}

STATION_TEST_MAIN(TstReassignReasonPick)
#include "tst_reassign_reason_pick.moc"
