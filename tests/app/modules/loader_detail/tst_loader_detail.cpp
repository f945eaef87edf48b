/*
 * Tests the loader detail page opened from the loader tab. It checks that the page takes the
 * tapped row's record, that a role chosen from the sheet is confirmed and then posted, and what
 * cancel, a refusal and a repeated confirm do. Each test first opens the loader tab with one
 * loader answered by the fake api, opens the detail from row 0 and takes its controller from the
 * top of the stack. Role changes go through a CommonSheet, then a ConfirmDialog whose confirm
 * posts to RoleSwitch::path. Success closes the detail, and the tab underneath loads again.
 */
#include "app/modules/loader/controllers/loader_controller.h"
#include "app/modules/loader_detail/controllers/loader_detail_controller.h"
#include "app/widgets/dialogs/common_sheet_state.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace loader_detail_test {

// The loader tab, with one loader.
OpenedPage<LoaderController> loaderTab(TestApp &app)
{
    // The single loader has id 202; that id and the name reappear as the detail's id, the card
    // name, the userId parameter and the dialog text.
    app.api.ok(LoaderController::path,
               {{u"loaders"_s, QVariantList{QVariantMap{{u"id"_s, 202},
                                                        {u"name"_s, u"李四"_s},
                                                        {u"mobile"_s, u"13800000202"_s},
                                                        {u"workingState"_s, 1}}}}});
    // The tab opens as the main tab page, which the later stack checks expect to be the only page
    // left.
    return OpenedPage<LoaderController>::mainTabPage(app);
}

class TstLoaderDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesTheRowsRecord();
    void roleSwitch_data();
    void roleSwitch();
    void cancelSendsNothing();
    void refusalKeepsThePage();
    void doubleConfirmPostsOnce();
};

void TstLoaderDetail::takesTheRowsRecord()
{
    TestApp app;
    auto list = loaderTab(app);
    QTRY_COMPARE(list.controller.currentList()->rowCount(), 1);
    list.controller.openDetail(0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::LoaderDetail));
    auto page = OpenedPage<LoaderDetailController>::top(app);
    // The detail's record is the row's own: id 202, its name on the card, and isPartTime false,
    // which the row does not set.
    QCOMPARE(page.controller.loader().id, 202);
    QCOMPARE(page.controller.loaderCard().name, u"李四"_s);
    QCOMPARE(page.controller.loader().isPartTime, false);
}

void TstLoaderDetail::roleSwitch_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("userType");
    // The sheet row index maps to userType: row 0 gives 1, row 1 gives 2 and row 2 gives 3.
    // Picking the loader's present role still asks and posts.
    QTest::newRow("rider") << 0 << u"确认将李四身份转为骑手么?"_s << u"1"_s;
    QTest::newRow("loader, the present role") << 1 << u"确认将李四身份转为装货人员么?"_s << u"2"_s;
    QTest::newRow("butler") << 2 << u"确认将李四身份转为管家么?"_s << u"3"_s;
}

void TstLoaderDetail::roleSwitch()
{
    QFETCH(int, row);
    QFETCH(QString, content);
    QFETCH(QString, userType);
    TestApp app;
    auto list = loaderTab(app);
    QTRY_COMPARE(list.controller.currentList()->rowCount(), 1);
    list.controller.openDetail(0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::LoaderDetail));
    auto page = OpenedPage<LoaderDetailController>::top(app);
    // Primed after the detail opens; the role switch answers with an empty success.
    app.api.ok(QString::fromLatin1(RoleSwitch::path));

    page.controller.showRoleDrop();
    QCOMPARE(app.navigator.topPage(), u"CommonSheet"_s);
    // Choosing a sheet row replaces the sheet with the confirm dialog on top.
    handleOf<CommonSheetState>(app.navigator)->choose(row);
    QCOMPARE(app.navigator.topPage(), u"ConfirmDialog"_s);
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), content);
    dialog->confirm();

    QVERIFY(app.api.waitFor(QString::fromLatin1(RoleSwitch::path)));
    const RecordedRequest sent = app.api.last(QString::fromLatin1(RoleSwitch::path));
    QCOMPARE(sent.param(u"userId"_s), u"202"_s);
    QCOMPARE(sent.param(u"userType"_s), userType);
    // Closed with true: the tab underneath loads again.
    QVERIFY(app.api.waitFor(LoaderController::path, 2));
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    // Success also shows exactly one toast.
    QCOMPARE(app.toasts, QStringList{u"转换成功"_s});
}

void TstLoaderDetail::cancelSendsNothing()
{
    TestApp app;
    auto list = loaderTab(app);
    QTRY_COMPARE(list.controller.currentList()->rowCount(), 1);
    list.controller.openDetail(0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::LoaderDetail));
    auto page = OpenedPage<LoaderDetailController>::top(app);
    // switchRole opens the confirm dialog directly, without the sheet.
    page.controller.switchRole(3);
    // Cancelling the dialog must send nothing and leave the detail on top.
    QVERIFY(app.startsNoRequest([&] { handleOf<ConfirmDialogState>(app.navigator)->cancel(); }));
    QCOMPARE(app.navigator.topPage(), viewOf(Page::LoaderDetail));

    // Dismissing the sheet is no choice either.
    page.controller.showRoleDrop();
    // Going back from the sheet closes it without opening any dialog.
    app.navigator.back();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::LoaderDetail));
}

void TstLoaderDetail::refusalKeepsThePage()
{
    TestApp app;
    auto list = loaderTab(app);
    QTRY_COMPARE(list.controller.currentList()->rowCount(), 1);
    list.controller.openDetail(0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::LoaderDetail));
    auto page = OpenedPage<LoaderDetailController>::top(app);
    // A code 1 answer refuses the switch, and its message becomes the only toast.
    app.api.fail(QString::fromLatin1(RoleSwitch::path), 1, u"角色不存在"_s);
    page.controller.switchRole(1);
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    // No second request may start while the test waits for the refusal toast, and the detail stays
    // on top.
    QVERIFY(app.startsNoRequest(
        [&] { return QTest::qWaitFor([&] { return app.toasts == QStringList{u"角色不存在"_s}; }); }));
    QCOMPARE(app.navigator.topPage(), viewOf(Page::LoaderDetail));
    QVERIFY(!page.controller.roleSwitch().isSending()); // another try may go
}

void TstLoaderDetail::doubleConfirmPostsOnce()
{
    TestApp app;
    auto list = loaderTab(app);
    QTRY_COMPARE(list.controller.currentList()->rowCount(), 1);
    list.controller.openDetail(0);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::LoaderDetail));
    auto page = OpenedPage<LoaderDetailController>::top(app);
    // The 150 ms delay keeps the first request in flight while a second switchRole and confirm
    // run.
    app.api.on(QString::fromLatin1(RoleSwitch::path), ApiAnswer::ok().after(150));
    page.controller.switchRole(3);
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    QVERIFY(app.startsNoRequest([&] {
        page.controller.switchRole(3);
        handleOf<ConfirmDialogState>(app.navigator)->confirm();
    }));
    // The second confirm started nothing, yet the pending first request still closes the page to
    // the main tab.
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

STATION_TEST_MAIN(TstLoaderDetail)

} // namespace loader_detail_test

#include "tst_loader_detail.moc"
