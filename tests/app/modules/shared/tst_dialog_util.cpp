/*
 * Checks how DialogUtil's confirm dialog, action sheet, map sheet and power-waiting sheet behave
 * on a Navigator stack. Each test builds a fresh DispatchStack, opens an entry through DialogUtil,
 * takes the entry's state object with handleOf, and taps its buttons. It then checks the
 * navigator's pages and the results handed to the openers' callbacks. Confirm closes the dialog's
 * own entry before it runs the action. Each button acts once. A closed entry's state object is
 * deleted later, together with the content model it owns.
 */
#include "app/routes/app_pages.h"
#include "app/navigation/navigator.h"
#include "app/modules/shared/dialog_util.h"
#include "app/widgets/dialogs/common_sheet_state.h"
#include "app/widgets/dialogs/map_sheet_state.h"
#include "app/widgets/dialogs/power_waiting_state.h"
#include "app/widgets/square_select_item.h"
#include "support/stack_pages.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QPointer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The navigator's stack as dispatch leaves it before the confirm dialog: a
// page beneath the dispatch page, and the reason sheet over it.
struct DispatchStack
{
    // The routes must be installed before offAll, and the stack must already be reset to Home.
    // Each opener's callback stores the value it is closed with, so a test can check pageResult
    // and sheetResult after back(true).
    DispatchStack()
    {
        AppPages::install(navigator);
        navigator.offAll(Page::Home);
        dispatchPage = navigator.to(Page::DispatchOrder, {}, [this](const QVariant &r) { pageResult = r; });
        reasonSheet = navigator.open(Navigator::Kind::Sheet, u"ReassignReasonPick"_s, {},
                                     [this](const QVariant &r) { sheetResult = r; });
    }
    // Forwards to the free handleOf with this stack's navigator. Tests pass ConfirmDialogState,
    // CommonSheetState and the other state types as T to reach that entry's own methods.
    template<typename T = DialogHandle> T *handleOf(int id) const { return ::handleOf<T>(navigator, id); }

    Navigator navigator;
    // The entry ids that navigator.to and navigator.open return. The tests treat 0 as no entry, as
    // in the check that showDialog returned a non-zero id.
    int dispatchPage = 0;
    int reasonSheet = 0;
    QVariant pageResult;
    QVariant sheetResult;
};

class TstDialogUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void confirmClosesItsOwnEntry_data();
    void confirmClosesItsOwnEntry();
    void confirmStartsTheActionWithoutWaiting();
    void eachButtonActsOnce();
    void cancelRunsOnlyTheGivenAction();
    void handleDiesWithItsEntry_data();
    void handleDiesWithItsEntry();
    void actionSheetClosesThenReports();
    void squareSelectReportsEachToggle();
    void mapSheetStaysOpenAfterAPick();
    void powerWaitingText_data();
    void powerWaitingText();
    void powerWaitingClosedByItsOpener();
};

// Each row names the action the confirm button runs and the whole stack expected afterwards. In
// every row the dialog's own entry is gone before the action touches the stack.
void TstDialogUtil::confirmClosesItsOwnEntry_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("pages");

    // The three entries DispatchStack leaves under the dialog.
    const QStringList beneath = stackOf({Page::Home, Page::DispatchOrder, u"ReassignReasonPick"_s});
    QTest::newRow("no action") << u""_s << beneath;
    QTest::newRow("action does nothing (request failed)") << u"nothing"_s << beneath;
    QTest::newRow("action opens a page at once") << u"push"_s << beneath + stackOf({Page::OrderDetail});
    // With the dialog already closed, back(true) pops the reason sheet rather than the dialog.
    // That leaves Home and DispatchOrder, and the sheet's callback receives true.
    QTest::newRow("action closes with true at once")
        << u"back"_s << stackOf({Page::Home, Page::DispatchOrder});
    QTest::newRow("action replaces the stack") << u"offAll"_s << stackOf({Page::MainTab});
    QTest::newRow("action opens another dialog") << u"dialog"_s << beneath + QStringList{u"ConfirmDialog"_s};
}

void TstDialogUtil::confirmClosesItsOwnEntry()
{
    QFETCH(QString, action);
    QFETCH(QStringList, pages);
    DispatchStack stack;
    Navigator &nav = stack.navigator;

    DialogUtil::Options options;
    // An empty action string leaves onConfirm unset, which covers the "no action" row.
    if (action == u"nothing")
        options.onConfirm = [] {};
    else if (action == u"push")
        options.onConfirm = [&] { nav.to(Page::OrderDetail); };
    else if (action == u"back")
        options.onConfirm = [&] { nav.back(true); };
    else if (action == u"offAll")
        options.onConfirm = [&] { nav.offAll(Page::MainTab); };
    else if (action == u"dialog")
        options.onConfirm = [&stack] { DialogUtil::showDialog(&stack.navigator, u"未安装该地图"_s); };

    const int dialog = DialogUtil::showDialog(&stack.navigator, u"提示"_s, std::move(options));
    QVERIFY(dialog != 0);
    QCOMPARE(nav.topPage(), u"ConfirmDialog"_s);
    auto *state = stack.handleOf<ConfirmDialogState>(dialog);
    QVERIFY(state);
    state->confirm();
    QCOMPARE(nav.pages(), pages);
    // The original id is gone in every row, even when the action itself pushed, popped or opened
    // entries. So the dialog closes its own entry by id, not whatever is on top.
    QVERIFY(!nav.contains(dialog));
    // Only in the "back" row does the sheet's callback receive a value.
    if (action == u"back")
        QCOMPARE(stack.sheetResult, QVariant(true));
}

void TstDialogUtil::confirmStartsTheActionWithoutWaiting()
{
    // The usual pattern: send a request, and on success close twice with true.
    DispatchStack stack;
    Navigator &nav = stack.navigator;
    bool started = false;
    bool answered = false;
    QObject request;
    const int dialog = DialogUtil::showDialog(&stack.navigator, u"提示"_s,
                                              {.content = u"确定要将订单派给张三"_s, .onConfirm = [&] {
                                                   started = true;
                                                   // The answer is queued on a local QObject's event
                                                   // loop, so it runs only once the test spins events
                                                   // at QTRY_VERIFY.
                                                   QTimer::singleShot(0, &request, [&] {
                                                       answered = true;
                                                       nav.back(true);
                                                       nav.back(true);
                                                   });
                                               }});
    // confirm returns once the action has started, not when it has been answered. By then the
    // dialog is already off the stack and the reason sheet is on top.
    stack.handleOf<ConfirmDialogState>(dialog)->confirm();
    QVERIFY(started);
    QVERIFY(!answered);
    QVERIFY(!nav.contains(dialog));
    QCOMPARE(nav.topPage(), u"ReassignReasonPick"_s);

    // The queued answer's two back(true) calls close the sheet and then DispatchOrder, leaving
    // Home. Both opener callbacks get true.
    QTRY_VERIFY(answered);
    QCOMPARE(nav.pages(), stackOf({Page::Home}));
    QCOMPARE(stack.sheetResult, QVariant(true));
    QCOMPARE(stack.pageResult, QVariant(true));
}

void TstDialogUtil::eachButtonActsOnce()
{
    DispatchStack stack;
    int confirms = 0;
    int cancels = 0;
    const int dialog = DialogUtil::showDialog(
        &stack.navigator, u"提示"_s, {.onConfirm = [&] { ++confirms; }, .onCancel = [&] { ++cancels; }});
    // The state is held in a QPointer because its deletion is deferred. It is still alive for the
    // repeated taps below.
    QPointer<ConfirmDialogState> state = stack.handleOf<ConfirmDialogState>(dialog);
    // Two taps on "确认" before the dialog's view is gone: one dispatch.
    state->confirm();
    // After the first confirm, a second confirm and a cancel change nothing: one confirm, no
    // cancel. The reason sheet is still on top, so no second close took an entry beneath the
    // dialog.
    state->confirm();
    state->cancel();
    QCOMPARE(confirms, 1);
    QCOMPARE(cancels, 0);
    QCOMPARE(stack.navigator.topPage(), u"ReassignReasonPick"_s);
}

void TstDialogUtil::cancelRunsOnlyTheGivenAction()
{
    DispatchStack stack;
    Navigator &nav = stack.navigator;

    // Without onCancel, cancel closes the dialog and runs nothing.
    bool confirmed = false;
    int plain = DialogUtil::showDialog(&stack.navigator, u"提示"_s, {.onConfirm = [&] { confirmed = true; }});
    // With no onCancel, cancel only removes the dialog, and onConfirm is not run.
    stack.handleOf<ConfirmDialogState>(plain)->cancel();
    QVERIFY(!nav.contains(plain));
    QVERIFY(!confirmed);

    // An onCancel that does not close leaves the dialog open and runs on every
    // tap; its confirm still works once.
    int cancels = 0;
    int keepOpen =
        DialogUtil::showDialog(&stack.navigator, u"提示"_s,
                               {.onConfirm = [&] { confirmed = true; }, .onCancel = [&] { ++cancels; }});
    auto *state = stack.handleOf<ConfirmDialogState>(keepOpen);
    // When onCancel is given, cancel runs it and leaves closing to it. Two taps give two calls,
    // and the dialog stays on top.
    state->cancel();
    state->cancel();
    QCOMPARE(cancels, 2);
    QCOMPARE(nav.topId(), keepOpen);
    // Confirm still closes a dialog whose cancel kept it open.
    state->confirm();
    QVERIFY(confirmed);
    QVERIFY(!nav.contains(keepOpen));

    // An onCancel that closes the dialog by its id ("继续扫码").
    int scanOn = 0;
    // scanOn is declared before this assignment so the lambda, which captures it by reference,
    // sees the returned id when cancel runs. That lets onCancel remove its own dialog.
    scanOn = DialogUtil::showDialog(&stack.navigator, u"提示"_s,
                                    {.content = u"取货成功"_s,
                                     .onCancel = [&] { nav.remove(scanOn); },
                                     .confirmBtnTitle = u"返回"_s,
                                     .cancelBtnTitle = u"继续扫码"_s});
    stack.handleOf<ConfirmDialogState>(scanOn)->cancel();
    QVERIFY(!nav.contains(scanOn));
    QCOMPARE(nav.topPage(), u"ReassignReasonPick"_s);
}

// Three ways a dialog's entry can close: its own button, removal by the opener's id, or the whole
// stack replaced.
void TstDialogUtil::handleDiesWithItsEntry_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("its own button") << u"button"_s;
    QTest::newRow("closed by the opener") << u"remove"_s;
    QTest::newRow("stack replaced") << u"offAll"_s;
}

void TstDialogUtil::handleDiesWithItsEntry()
{
    QFETCH(QString, how);
    DispatchStack stack;
    // The model is created without a parent, and widgetState watches whether it is still alive.
    auto *tick = new SquareSelectWidgetState;
    QPointer<QObject> widgetState = tick;
    const int dialog =
        DialogUtil::showDialog(&stack.navigator, u"确认要将 订单 派回台面？"_s,
                               {.contentWidget = DialogUtil::ContentWidget{
                                    u"SquareSelectWidget"_s, {{u"model"_s, QVariant::fromValue(tick)}}}});
    QPointer<ConfirmDialogState> state = stack.handleOf<ConfirmDialogState>(dialog);
    QVERIFY(state->isOpen());
    // showDialog reparents the content model to the dialog's state, so the model is destroyed with
    // it.
    QCOMPARE(tick->parent(), state.data());

    if (how == u"button")
        state->confirm();
    else if (how == u"remove")
        QVERIFY(stack.navigator.remove(dialog));
    else
        stack.navigator.offAll(Page::Login);
    // Right after closing, the state still exists but reports closed. Deletion is deferred so that
    // a button handler still on the call stack can finish.
    QVERIFY(state); // deleted later: a button may still be running
    QVERIFY(!state->isOpen());
    // QTRY_VERIFY spins the event loop until the deferred delete runs. The model goes with its
    // parent.
    QTRY_VERIFY(!state);
    QVERIFY(!widgetState);
}

void TstDialogUtil::actionSheetClosesThenReports()
{
    DispatchStack stack;
    Navigator &nav = stack.navigator;
    QList<int> chosen;
    bool sheetGoneWhenCalled = false;
    // Declared first so the callback, captured by reference, reads the sheet's id.
    int sheet = 0;
    sheet = DialogUtil::showCommonSheet(&stack.navigator, {u"骑手"_s, u"装货"_s, u"管家"_s}, [&](int index) {
        chosen.append(index);
        sheetGoneWhenCalled = !nav.contains(sheet);
    });
    QCOMPARE(nav.top()->kind, Navigator::Kind::Sheet);
    auto *state = stack.handleOf<CommonSheetState>(sheet);
    QCOMPARE(state->texts().size(), 3);
    // Index 3 is past the three texts, so nothing is reported and the sheet stays open.
    state->choose(3); // no such row
    QVERIFY(nav.contains(sheet));
    // choose(2) closes the sheet first and then reports 2, which is why the callback sees the
    // sheet gone. The later choose(0) reaches a closed sheet and reports nothing.
    state->choose(2);
    state->choose(0);
    QCOMPARE(chosen, QList<int>{2});
    QVERIFY(sheetGoneWhenCalled);

    // "取消" and a dismissal only close.
    const int cancelled = DialogUtil::showCommonSheet(&stack.navigator, {u"识别不到,手动输入"_s},
                                                      [&](int i) { chosen.append(i); });
    // Closing through the handle reports no choice.
    QVERIFY(stack.handleOf(cancelled)->close());
    const int dismissed = DialogUtil::showCommonSheet(&stack.navigator, {u"全职"_s, u"兼职"_s},
                                                      [&](int i) { chosen.append(i); });
    // Removal by the opener also reports no choice. chosen is still just {2}.
    QVERIFY(nav.remove(dismissed));
    QCOMPARE(chosen, QList<int>{2});
    QCOMPARE(nav.topPage(), u"ReassignReasonPick"_s);
}

void TstDialogUtil::squareSelectReportsEachToggle()
{
    DispatchStack stack;
    QList<bool> reported;
    bool notAutoDispatch = false;
    // squareSelect builds a content widget whose callback runs on every toggle. onConfirm reads
    // the last value that callback stored.
    const int dialog =
        DialogUtil::showDialog(&stack.navigator, u"确认要将 订单 派回台面？"_s,
                               {.contentWidget = DialogUtil::squareSelect(u"不再自动派给车"_s,
                                                                          [&](bool ticked) {
                                                                              reported.append(ticked);
                                                                              notAutoDispatch = ticked;
                                                                          }),
                                .onConfirm = [&] { reported.append(notAutoDispatch); }});
    auto *state = stack.handleOf<ConfirmDialogState>(dialog);
    // The check-box model is reached through the "model" key of the dialog's content widget
    // properties.
    auto *tick = state->contentWidgetProperties().value(u"model"_s).value<SquareSelectWidgetState *>();
    QVERIFY(tick);
    QCOMPARE(tick->labelText(), u"不再自动派给车"_s);
    QVERIFY(!tick->isTicked());
    tick->toggle();
    tick->toggle();
    tick->toggle();
    state->confirm();
    // Three toggles from unticked report true, false, true. Confirm then appends the last stored
    // value, true.
    QCOMPARE(reported, (QList<bool>{true, false, true, true}));
}

void TstDialogUtil::mapSheetStaysOpenAfterAPick()
{
    DispatchStack stack;
    Navigator &nav = stack.navigator;
    QList<MapType> picked;
    int notInstalled = 0;
    // The callback runs on each pick, and here it also opens a notice dialog above the sheet.
    const int sheet = DialogUtil::showMapSheetWith(&stack.navigator, [&](MapType type) {
        picked.append(type);
        // The hand-off finds no map app: its notice stacks over the sheet.
        notInstalled = DialogUtil::showDialog(&stack.navigator, u"提示"_s, {.content = u"未安装该地图"_s});
    });
    auto *state = stack.handleOf<MapSheetState>(sheet);
    state->choose(int(MapType::Baidu));
    // mid(3) skips the three DispatchStack entries, leaving the map sheet and the notice above it.
    QCOMPARE(nav.pages().mid(3), (QStringList{u"MapSheet"_s, u"ConfirmDialog"_s}));
    // Confirming the notice removes only the notice, so the sheet is on top again.
    stack.handleOf<ConfirmDialogState>(notInstalled)->confirm();
    QCOMPARE(nav.topId(), sheet);
    state->choose(int(MapType::Amap));
    // choose(42) adds nothing to picked, which holds only the two map types.
    state->choose(42);
    QCOMPARE(picked, (QList<MapType>{MapType::Baidu, MapType::Amap}));
    // The notice opened by the Amap pick is still open above the sheet, so it is removed before
    // the sheet is closed.
    QVERIFY(nav.remove(notInstalled));

    // Closing the sheet reports no pick, so picked stays at two.
    QVERIFY(state->close());
    QCOMPARE(nav.topPage(), u"ReassignReasonPick"_s);
    QCOMPARE(picked.size(), 2);
}

// The vehicle's status before the tap chooses the text. Running or already shutting down gives the
// shut-down text; off or already starting up gives the start-up text.
void TstDialogUtil::powerWaitingText_data()
{
    QTest::addColumn<VehicleStatus>("before");
    QTest::addColumn<QString>("text");
    QTest::newRow("running") << VehicleStatus::Startup << u"车辆关机中，请等待"_s;
    QTest::newRow("switching off") << VehicleStatus::ShutdownInProgress << u"车辆关机中，请等待"_s;
    QTest::newRow("off") << VehicleStatus::Shutdown << u"车辆开机中，请等待"_s;
    QTest::newRow("switching on") << VehicleStatus::StartupInProgress << u"车辆开机中，请等待"_s;
}

void TstDialogUtil::powerWaitingText()
{
    QFETCH(VehicleStatus, before);
    QFETCH(QString, text);
    DispatchStack stack;
    const int sheet = DialogUtil::showPowerWaiting(&stack.navigator, before);
    QCOMPARE(stack.navigator.top()->kind, Navigator::Kind::Sheet);
    QCOMPARE(stack.handleOf<PowerWaitingState>(sheet)->text(), text);
}

void TstDialogUtil::powerWaitingClosedByItsOpener()
{
    DispatchStack stack;
    Navigator &nav = stack.navigator;
    const int sheet = DialogUtil::showPowerWaiting(&stack.navigator, VehicleStatus::Shutdown);
    // A toast-like dialog over it does not make the opener close the wrong entry.
    const int dialog = DialogUtil::showDialog(&stack.navigator, u"提示"_s);
    // remove takes the sheet out by its id even though a dialog sits above it, so the dialog stays
    // on top. A second remove of the same id returns false.
    QVERIFY(nav.remove(sheet));
    QCOMPARE(nav.topId(), dialog);
    QVERIFY(!nav.remove(sheet));
}

STATION_TEST_MAIN(TstDialogUtil)
#include "tst_dialog_util.moc"
