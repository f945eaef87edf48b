/*
 * Checks the dialogs and sheets built by DialogUtil inside a StackWindow, a 375×667 scene over a
 * Home page. Each test opens an entry, finds its QML items by objectName, and checks sizes,
 * visibility and scene positions. It then taps through the window and checks the callbacks and the
 * navigator's stack, ending with an assertion that no QML warnings were logged. Entries animate in
 * and out, so QTRY_ waits for the card's rise to reach 0, the scrim's opacity to settle or the
 * sheet to reach its resting place before pixels are grabbed or taps are sent.
 */
#include "app/modules/shared/dialog_util.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QPointer>

#include <QtTest>

using namespace Qt::StringLiterals;

class TstDialogViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void confirmDialogBlocks_data();
    void confirmDialogBlocks();
    void confirmDialogTapsAndDims();
    void longTitleIsCutAfterTwoLines();
    void squareSelectTakesTapsOnItsBoxOnly();
    void actionSheetRows_data();
    void actionSheetRows();
    void sheetDismissedByATapAbove();
    void closedSheetSlidesDownUntouchable();
    void dimBeneath_data();
    void dimBeneath();
};

// Builds eight rows: each mix of text and widget content, with and without the cancel button.
void TstDialogViews::confirmDialogBlocks_data()
{
    QTest::addColumn<bool>("withContent");
    QTest::addColumn<bool>("withWidget");
    QTest::addColumn<bool>("showCancel");

    for (bool showCancel : {true, false}) {
        const char *cancel = showCancel ? "cancel shown" : "no cancel";
        QTest::addRow("no content, %s", cancel) << false << false << showCancel;
        QTest::addRow("content, %s", cancel) << true << false << showCancel;
        QTest::addRow("content widget, %s", cancel) << false << true << showCancel;
        QTest::addRow("both, %s", cancel) << true << true << showCancel;
    }
}

void TstDialogViews::confirmDialogBlocks()
{
    QFETCH(bool, withContent);
    QFETCH(bool, withWidget);
    QFETCH(bool, showCancel);
    StackWindow stack;
    QVERIFY(stack.isReady());
    stack.navigator.offAll(Page::Home);

    DialogUtil::Options options;
    if (withContent)
        options.content = u"确认要更新收货定位?"_s;
    if (withWidget)
        options.contentWidget = DialogUtil::squareSelect(u"未完成订单自动回台面"_s, {});
    options.showCancel = showCancel;
    const int dialog = DialogUtil::showDialog(&stack.navigator, u"提示"_s, std::move(options));
    QVERIFY(stack.entryItem(dialog));

    QQuickItem *card = stack.find(u"confirmDialogCard"_s);
    QVERIFY(card);
    // The card is the 375-wide scene less 60.
    QCOMPARE(card->width(), 375.0 - 60);
    QCOMPARE(stack.find(u"confirmDialogTitle"_s)->property("text").toString(), u"提示"_s);
    // The content area appears when either text or widget is given. When the widget is present,
    // the plain text is hidden, so the widget takes the text's place.
    QCOMPARE(stack.find(u"confirmDialogContent"_s)->isVisible(), withContent || withWidget);
    QCOMPARE(stack.find(u"confirmDialogText"_s)->isVisible(), withContent && !withWidget);
    QQuickItem *label = stack.find(u"squareSelectLabel"_s);
    // With no widget there is no squareSelectLabel at all, so null counts as not shown.
    QCOMPARE(label != nullptr && label->isVisible(), withWidget);
    if (withWidget)
        QCOMPARE(label->property("text").toString(), u"未完成订单自动回台面"_s);

    QCOMPARE(stack.find(u"confirmDialogCancel"_s)->isVisible(), showCancel);
    QQuickItem *confirm = stack.find(u"confirmDialogConfirm"_s);
    // With cancel shown, confirm is 110 wide beside it; without cancel it widens to 210.
    QCOMPARE(confirm->width(), showCancel ? 110.0 : 210.0);
    QCOMPARE(confirm->height(), 40.0);
    // The button row stays centred on the card.
    const QRectF row = confirm->parentItem()->mapRectToItem(card, confirm->parentItem()->childrenRect());
    // The row's children rectangle, mapped into the card, must have its centre within one pixel of
    // the card's middle.
    QVERIFY(qAbs(row.center().x() - card->width() / 2) < 1);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDialogViews::confirmDialogTapsAndDims()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    int confirms = 0;
    const int dialog =
        DialogUtil::showDialog(&stack.navigator, u"提示"_s,
                               {.content = u"确认要转移任务修改给张三"_s, .onConfirm = [&] { ++confirms; }});
    // Each entry's scrim is named "scrim-" followed by the entry id returned on opening.
    QQuickItem *scrim = stack.find(u"scrim-"_s + QString::number(dialog));
    QTRY_COMPARE(scrim->opacity(), 0.54);
    QTRY_COMPARE(stack.find(u"confirmDialogCard"_s)->property("rise").toReal(), 0.0);

    // The page beneath is dimmed; a tap beside the card does nothing.
    const QImage shot = stack.window()->grabWindow();
    // Grabbed only after the scrim has settled at 0.54, so the corner pixel must read darker than
    // 130 gray.
    QVERIFY(qGray(shot.pixel(5, 5)) < 130);
    // The tap falls on the scrim outside the card, and the dialog stays on the stack.
    stack.tapAt({10, 10});
    QVERIFY(stack.navigator.contains(dialog));

    QQuickItem *confirm = stack.find(u"confirmDialogConfirm"_s);
    const QPointF point = confirm->mapToScene({confirm->width() / 2, confirm->height() / 2});
    stack.tapAt(point);
    // The second tap lands after the first has closed the dialog, and must not confirm again.
    stack.tapAt(point);
    QCOMPARE(confirms, 1);
    QCOMPARE(stack.navigator.pages(), stackOf({Page::Home}));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDialogViews::longTitleIsCutAfterTwoLines()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    // Sixty repeated characters force the title to wrap well past two lines.
    const QString title = u"确认要将 "_s + QString(60, QChar(u'单')) + u" 派回台面？"_s;
    DialogUtil::showDialog(&stack.navigator, title, {.content = QString(80, QChar(u'长'))});
    QQuickItem *titleItem = stack.find(u"confirmDialogTitle"_s);
    // The title stops at two lines and reports itself truncated. The 80-character content text is
    // also held to two lines.
    QCOMPARE(titleItem->property("lineCount").toInt(), 2);
    QVERIFY(titleItem->property("truncated").toBool());
    QCOMPARE(stack.find(u"confirmDialogText"_s)->property("lineCount").toInt(), 2);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDialogViews::squareSelectTakesTapsOnItsBoxOnly()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    QList<bool> reported;
    const int dialog =
        DialogUtil::showDialog(&stack.navigator, u"确认要将 订单 派回台面？"_s,
                               {.contentWidget = DialogUtil::squareSelect(
                                    u"不再自动派给车"_s, [&](bool on) { reported.append(on); })});
    QQuickItem *box = stack.findIn(dialog, u"squareSelectBox"_s);
    QQuickItem *label = stack.findIn(dialog, u"squareSelectLabel"_s);
    QVERIFY(box && label);
    QTRY_COMPARE(stack.find(u"confirmDialogCard"_s)->property("rise").toReal(), 0.0);
    // The box is 18 wide and starts with the unselected asset.
    QCOMPARE(box->width(), 18.0);
    QVERIFY(box->property("source").toUrl().toString().endsWith(u"unselect_square.png"_s));
    // A tap on the label neither toggles the box nor reports.
    stack.tap(label);
    QVERIFY(reported.isEmpty());
    stack.tap(box);
    QVERIFY(box->property("source").toUrl().toString().endsWith(u"/selected_square.png"_s));
    stack.tap(box);
    // Each tap on the box flips it and reports the new state: first on, then off.
    QCOMPARE(reported, (QList<bool>{true, false}));
    QCOMPARE(box->property("status").toInt(), 1); // Image.Ready: the asset is in the module
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDialogViews::actionSheetRows_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("tapped");
    QTest::newRow("one row") << QStringList{u"识别不到,手动输入"_s} << 0;
    // The tapped index is 0 for the single row and the middle row for three.
    QTest::newRow("three rows") << QStringList{u"骑手"_s, u"装货"_s, u"管家"_s} << 1;
}

void TstDialogViews::actionSheetRows()
{
    QFETCH(QStringList, texts);
    QFETCH(int, tapped);
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    QList<int> chosen;
    const int sheet = DialogUtil::showCommonSheet(&stack.navigator, texts, [&](int i) { chosen.append(i); });
    QQuickItem *view = stack.entryItem(sheet);
    QVERIFY(view);

    for (int i = 0; i < texts.size(); ++i) {
        QQuickItem *row = stack.find(u"commonSheetRow-"_s + QString::number(i));
        QVERIFY(row);
        // Rows are 50 high with radius 8. Only the first rounds its top corners and only the last
        // its bottom ones, so a single row rounds all four.
        QCOMPARE(row->height(), 50.0);
        QCOMPARE(row->property("radius").toReal(), 8.0);
        QCOMPARE(row->property("roundTopLeft").toBool(), i == 0);
        QCOMPARE(row->property("roundTopRight").toBool(), i == 0);
        QCOMPARE(row->property("roundBottomLeft").toBool(), i == texts.size() - 1);
        QCOMPARE(row->property("roundBottomRight").toBool(), i == texts.size() - 1);
    }
    // Rows and the separate cancel row rest on the bottom edge, inset from the sides.
    QQuickItem *cancel = stack.find(u"commonSheetCancel"_s);
    // The cancel row's bottom rests 10 above the 667 scene bottom, and its left edge is 15 in.
    QTRY_VERIFY(StackWindow::near(cancel->mapToScene({0, cancel->height()}).y(), 667.0 - 10));
    QCOMPARE(cancel->mapToScene({0, 0}).x(), 15.0);
    QQuickItem *group = stack.find(u"commonSheetGroup"_s);
    // Rows plus a one-pixel gap between each pair: three rows give 3 × 50 + 2 = 152.
    QCOMPARE(group->height(), texts.size() * 50.0 + (texts.size() - 1));

    // Tapping a row reports its index once and closes the sheet.
    stack.tap(stack.find(u"commonSheetRow-"_s + QString::number(tapped)));
    QCOMPARE(chosen, QList<int>{tapped});
    QVERIFY(!stack.navigator.contains(sheet));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDialogViews::sheetDismissedByATapAbove()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    QList<int> chosen;
    const int sheet = DialogUtil::showCommonSheet(&stack.navigator, {u"全职"_s, u"兼职"_s},
                                                  [&](int i) { chosen.append(i); });
    QQuickItem *group = stack.find(u"commonSheetGroup"_s);
    // Taps wait until the cancel row has slid to its resting place.
    QTRY_VERIFY(StackWindow::near(stack.find(u"commonSheetCancel"_s)->mapToScene({0, 50}).y(), 667.0 - 10));
    // A tap on the sheet's own panel, between its rows, keeps it open.
    stack.tapAt(group->mapToScene({5, group->height() + 5}));
    QVERIFY(stack.navigator.contains(sheet));

    // A tap high above the panels, at y 100, dismisses the sheet without calling back.
    stack.tapAt({187, 100});
    QVERIFY(!stack.navigator.contains(sheet));
    QVERIFY(chosen.isEmpty());

    // "取消" closes without a callback too.
    const int again =
        DialogUtil::showCommonSheet(&stack.navigator, {u"全职"_s}, [&](int i) { chosen.append(i); });
    QQuickItem *cancel = stack.findIn(again, u"commonSheetCancel"_s);
    QTRY_VERIFY(StackWindow::near(cancel->mapToScene({0, 50}).y(), 667.0 - 10));
    stack.tap(cancel);
    QVERIFY(!stack.navigator.contains(again));
    QVERIFY(chosen.isEmpty());
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

// Choosing a row removes the sheet from the navigator at once. Its item stays drawn while it
// animates out, with rows disabled so taps reach nothing, and is then deleted.
void TstDialogViews::closedSheetSlidesDownUntouchable()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    QList<int> chosen;
    const int sheet = DialogUtil::showCommonSheet(&stack.navigator, {u"全职"_s, u"兼职"_s},
                                                  [&](int i) { chosen.append(i); });
    QQuickItem *cancel = stack.findIn(sheet, u"commonSheetCancel"_s);
    QTRY_VERIFY(StackWindow::near(cancel->mapToScene({0, 50}).y(), 667.0 - 10));
    // A QPointer turns null when the row is deleted, which the final check relies on.
    QPointer<QQuickItem> second = stack.findIn(sheet, u"commonSheetRow-1"_s);
    stack.tap(stack.findIn(sheet, u"commonSheetRow-0"_s));
    QCOMPARE(chosen, QList<int>{0});
    QVERIFY(!stack.navigator.contains(sheet));

    // The closed sheet is still drawn, rows and all, and a tap on it reaches nothing ...
    QVERIFY(stack.entryItem(sheet));
    QVERIFY(second->isVisible());
    QVERIFY(!second->isEnabled());
    stack.tapAt(second->mapToScene({second->width() / 2, second->height() / 2}));
    QCOMPARE(chosen, QList<int>{0});
    // ... while it slides down and away, its rows with it.
    QTRY_VERIFY(cancel->mapToScene({0, 50}).y() > 667.0 - 10 + 20);
    QVERIFY(second && second->isVisible());
    QTRY_VERIFY(!stack.entryItem(sheet));
    // Deferred deletes are flushed here, so the destroyed row is gone before `second` is tested.
    StackWindow::processDeletes();
    QVERIFY(!second);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

// How much darker an entry draws the page beneath, beside its own panel: the
// action sheets dim a white page (their panels are white too), the update
// dialog as much as every dialog, not a second time on top.
void TstDialogViews::dimBeneath_data()
{
    QTest::addColumn<QString>("opens");
    QTest::addColumn<qreal>("dim");
    QTest::newRow("action sheet") << u"CommonSheet"_s << 0.4;
    QTest::newRow("map-app sheet") << u"MapSheet"_s << 0.4;
    // The date picker draws no dim, so its scrim stays at 0.
    QTest::newRow("date picker") << u"DatePickerView"_s << 0.0;
    QTest::newRow("confirm dialog") << u"ConfirmDialog"_s << 0.54;
    QTest::newRow("update dialog") << u"UpdateDialogView"_s << 0.54;
}

void TstDialogViews::dimBeneath()
{
    QFETCH(QString, opens);
    QFETCH(qreal, dim);
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    // The Home page must be at rest before the baseline is grabbed. The spot beside the panels
    // must be light, above 200 gray.
    QVERIFY(stack.waitResting(stack.navigator.topId()));
    const QPoint beside(5, 60);
    const int before = qGray(stack.window()->grabWindow().pixel(beside));
    QVERIFY(before > 200);

    int entry = 0;
    // Each kind is opened through its own helper. The update dialog has none and is opened by
    // name, with a title and description.
    if (opens == u"CommonSheet"_s)
        entry = DialogUtil::showCommonSheet(&stack.navigator, {u"全职"_s, u"兼职"_s}, [](int) {});
    else if (opens == u"MapSheet"_s)
        entry = DialogUtil::showMapSheetWith(&stack.navigator, [](MapType) {});
    else if (opens == u"DatePickerView"_s)
        entry = DialogUtil::showDateSelectOne(&stack.navigator, std::nullopt, {});
    else if (opens == u"ConfirmDialog"_s)
        entry = DialogUtil::showDialog(&stack.navigator, u"提示"_s, {});
    else
        entry = stack.navigator.open(Navigator::Kind::Dialog, opens,
                                     {{u"title"_s, u"是否升级到2.0版本？"_s}, {u"description"_s, u"修复"_s}});
    QVERIFY(entry);
    QVERIFY(stack.waitResting(entry));
    QQuickItem *scrim = stack.find(u"scrim-"_s + QString::number(entry));
    QTRY_VERIFY(qAbs(scrim->opacity() - dim) < 0.001);
    // The test expects darkening in proportion to the scrim's opacity, within 3. For example, a
    // 255 baseline under 0.4 must read about 153.
    QTRY_VERIFY(qAbs(qGray(stack.window()->grabWindow().pixel(beside)) - before * (1 - dim)) < 3);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstDialogViews)
#include "tst_dialog_views.moc"
