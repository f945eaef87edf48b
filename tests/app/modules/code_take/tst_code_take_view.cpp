/*
 * Drives the code page as a real QML page in an offscreen StackWindow, opened in package mode over
 * Home, and taps its items by object name. It checks the title and which digit box shows text and
 * carries the outline colour. It checks the geometry of the key grid. It checks that the sixth
 * digit posts the serial and opens the confirm dialog, and finally saves a screenshot of the
 * window.
 */
#include "app/modules/code_scan/controllers/code_scan_controller.h"
#include "app/modules/code_take/controllers/code_take_controller.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The code page drawn offscreen: its title, boxes and pad.
class TstCodeTakeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void padFillsTheBoxes();
};

void TstCodeTakeView::padFillsTheBoxes()
{
    TestApp app;
    // Only the package path is answered, matching the modeIndex 1 the page is opened with.
    app.api.ok(QString::fromLatin1(CodeScanController::packageOrderPath), {{u"title"_s, u"星橙外卖#1021"_s}});
    StackWindow stack;
    stack.navigator.offAll(Page::Home, {}, false);
    const int page = stack.navigator.to(Page::CodeTake, {{u"modeIndex"_s, 1}});
    // The pad is built once key1 exists; waitResting then lets the page settle before anything is
    // measured or tapped.
    QTRY_VERIFY(stack.findIn(page, u"key1"_s));
    QVERIFY(stack.waitResting(page));
    QCOMPARE(stack.findIn(page, u"codeTakeTitle"_s)->property("text").toString(), u"手动输入/派单"_s);

    const auto box = [&](int i) { return stack.findIn(page, u"digitBox%1"_s.arg(i)); };
    const auto shown = [&](int i) { return stack.find(u"digitText"_s, box(i))->property("text").toString(); };
    // A box counts as outlined when its border colour equals the fixed value checked here.
    const auto outlined = [&](int i) {
        return box(i)->property("border").value<QObject *>()->property("color").value<QColor>() ==
               QColor(0xFF0855F2);
    };
    // 0, 0, 1, 0, delete, then 0 leaves "0010", so box 3 holds the fourth digit and box 4 is still
    // empty.
    for (const char *key : {"key0", "key0", "key1", "key0", "keyDelete", "key0"})
        stack.tap(stack.findIn(page, QString::fromLatin1(key)));
    QCOMPARE(shown(3), u"0"_s);
    QVERIFY(outlined(3));
    QCOMPARE(shown(4), QString());
    QVERIFY(!outlined(4));

    // The delete key is as wide as two digit keys and the gap between them.
    QQuickItem *del = stack.findIn(page, u"keyDelete"_s);
    QQuickItem *digit = stack.findIn(page, u"key0"_s);
    // Two keys of width w plus one 8-pixel gap give 2w + 8.
    QCOMPARE(del->width(), 2 * digit->width() + 8);
    QCOMPARE(del->y(), digit->y());
    // Three columns, all on the screen, the delete key under the last two.
    const auto right = [](QQuickItem *item) { return item->mapToScene({item->width(), 0}).x(); };
    QQuickItem *three = stack.findIn(page, u"key3"_s);
    QCOMPARE(right(del), right(three));
    // Keeps the third column inside 375 pixels of the scene.
    QVERIFY(right(three) <= 375);
    QCOMPARE(three->y(), stack.findIn(page, u"key1"_s)->y());

    stack.tap(stack.findIn(page, u"key2"_s));
    stack.tap(stack.findIn(page, u"key1"_s));
    QCOMPARE(shown(5), u"1"_s);
    QTRY_COMPARE(stack.navigator.topPage(), u"ConfirmDialog"_s);
    // Taps 2 and 1 complete "001021", which must be the serial of the latest request.
    QCOMPARE(app.api.last().param(u"serial"_s), u"001021"_s);
    QVERIFY(stack.waitResting(stack.navigator.topId()));
    QVERIFY(stack.window()->grabWindow().save(QDir::current().filePath(u"code_take_view.png"_s)));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstCodeTakeView)
#include "tst_code_take_view.moc"
