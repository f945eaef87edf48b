#include "app/data/models/task_model.h"
#include "app/modules/shared/dialog_util.h"
#include "platform/device/orientation.h"
#include "platform/device/safe_area.h"
#include "support/stack_window.h"
#include "support/test_base.h"
#include "widget_test_host.h"

#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A phone's insets for the length of a test.
struct Insets
{
    explicit Insets(qreal top, qreal bottom) { SafeArea::instance()->setInsets({0, top, 0, bottom}); }
    ~Insets() { SafeArea::instance()->setInsets({}); }
};

qreal bottomOf(QQuickItem *item)
{
    return item->mapToScene({0, item->height()}).y();
}
} // namespace

Q_DECLARE_METATYPE(std::function<int(Navigator *)>)

// The insets as a desktop stands them in for a phone's (read from the
// setting, turned with the phone); with a notch and a home indicator, every
// sheet's bottom row, the confirm dialog and the top bars stay inside the
// safe area.
class TstSafeArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void negativeInsetsCountAsZero();
    void desktopSetting_data();
    void desktopSetting();
    void simulatedInsetsTurnWithThePhone();
    void sheetsStandAboveTheBottomInset_data();
    void sheetsStandAboveTheBottomInset();
    void confirmDialogInTheSafeArea();
    void topBarUnderTheTopInset();
};

void TstSafeArea::negativeInsetsCountAsZero()
{
    QCOMPARE(SafeArea::instance()->bottom(), 0.0); // the desktop has none
    Insets insets(-5, 34);
    QCOMPARE(SafeArea::instance()->top(), 0.0);
    QCOMPARE(SafeArea::instance()->bottom(), 34.0);
}

void TstSafeArea::desktopSetting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QMarginsF>>("insets");
    using Insets = std::optional<QMarginsF>;
    // QMarginsF takes left, top, right, bottom; the setting reads top, right, bottom, left.
    QTest::newRow("notched phone") << u"47,0,34,0"_s << Insets(QMarginsF(0, 47, 0, 34));
    QTest::newRow("every side, spaced") << u" 1, 2 ,3.5,4 "_s << Insets(QMarginsF(4, 1, 2, 3.5));
    QTest::newRow("empty") << QString() << Insets();
    QTest::newRow("three numbers") << u"47,0,34"_s << Insets();
    QTest::newRow("five numbers") << u"47,0,34,0,0"_s << Insets();
    QTest::newRow("not a number") << u"47,0,x,0"_s << Insets();
    QTest::newRow("negative") << u"47,0,-34,0"_s << Insets();
    QTest::newRow("infinite") << u"inf,0,34,0"_s << Insets();
}

void TstSafeArea::desktopSetting()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QMarginsF>, insets);
    QCOMPARE(SafeArea::parse(text), insets);
}

void TstSafeArea::simulatedInsetsTurnWithThePhone()
{
    Orientation orientation;
    SafeArea *area = SafeArea::instance();
    QSignalSpy changes(area, &SafeArea::insetsChanged);
    area->simulate(QMarginsF(0, 47, 0, 34), &orientation);
    QVERIFY(area->isSimulated());
    QCOMPARE(area->insets(), QMarginsF(0, 47, 0, 34));
    // Landscape-right: the notch's depth on both sides, no status bar, the shorter home indicator.
    orientation.setAllowed(Orientation::LandscapeRight, Orientation::LandscapeRight);
    QCOMPARE(area->top(), 0.0);
    QCOMPARE(area->right(), 47.0);
    QCOMPARE(area->bottom(), 21.0);
    QCOMPARE(area->left(), 47.0);
    orientation.setAllowed(Orientation::PortraitUp);
    QCOMPARE(area->insets(), QMarginsF(0, 47, 0, 34));
    QCOMPARE(changes.size(), 3);
    // A later source replaces the first: the old orientation turns nothing any more.
    Orientation other;
    area->simulate(QMarginsF(0, 20, 0, 0), &other);
    orientation.setAllowed(Orientation::LandscapeRight, Orientation::LandscapeRight);
    QCOMPARE(area->insets(), QMarginsF(0, 20, 0, 0));
    area->setInsets({});
}

void TstSafeArea::sheetsStandAboveTheBottomInset_data()
{
    using Open = std::function<int(Navigator *)>;
    QTest::addColumn<Open>("open");
    QTest::addColumn<QString>("bottomRow");
    QTest::newRow("action sheet") << Open([](Navigator *nav) {
        return DialogUtil::showCommonSheet(nav, {u"骑手"_s, u"装货"_s}, [](int) {});
    }) << u"commonSheetCancel"_s;
    QTest::newRow("calendar") << Open([](Navigator *nav) {
        return DialogUtil::showDateSelect(
            nav, [](std::optional<QDateTime>, std::optional<QDateTime>) {}, std::nullopt);
    }) << u"datePickerFooter"_s;
    QTest::newRow("reason") << Open([](Navigator *nav) {
        TaskModel task;
        task.title = u"#12 幸福里 3 号楼"_s;
        return DialogUtil::showReassign(
            nav, [](const AbnormalType &, const QString &) {}, task, u"张三"_s);
    }) << u"reasonConfirm"_s;
    QTest::newRow("people") << Open([](Navigator *nav) {
        return DialogUtil::showSelectPeople(nav, [](const QList<Butlers> &) {}, QList<Butlers>{}, {});
    }) << u"peopleConfirm"_s;
}

void TstSafeArea::sheetsStandAboveTheBottomInset()
{
    QFETCH(std::function<int(Navigator *)>, open);
    QFETCH(QString, bottomRow);
    Insets insets(47, 34);
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    const int sheet = open(&stack.navigator);
    QQuickItem *row = stack.findIn(sheet, bottomRow);
    QVERIFY(row);
    // Once it rests, the row ends on or above the inset, and not far above it.
    QTRY_VERIFY2(bottomOf(row) <= 667.0 - 34 + 0.01, qPrintable(QString::number(bottomOf(row))));
    QVERIFY(stack.waitResting(sheet));
    QVERIFY2(bottomOf(row) <= 667.0 - 34 + 0.01, qPrintable(QString::number(bottomOf(row))));
    QVERIFY2(bottomOf(row) >= 667.0 - 34 - 40, qPrintable(QString::number(bottomOf(row))));
    QVERIFY(stack.entryItem(sheet)->mapToScene({0, 0}).y() >= 47.0 - 0.01);
    // With the every-page test's pictures, beside the test program.
    QDir pictures(QCoreApplication::applicationDirPath() + u"/safe-area"_s);
    QVERIFY(pictures.mkpath(u"."_s));
    QVERIFY(stack.window()->grabWindow().save(pictures.filePath(u"sheet-"_s + bottomRow + u".png"_s)));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstSafeArea::confirmDialogInTheSafeArea()
{
    Insets insets(47, 34);
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    const int dialog = DialogUtil::showDialog(&stack.navigator, u"确定退出登录吗?"_s, {.content = u"提示"_s});
    QQuickItem *card = stack.findIn(dialog, u"confirmDialogCard"_s);
    QVERIFY(card);
    // Centred between the insets once it has risen into place.
    QTRY_VERIFY(StackWindow::near(card->mapToScene({0, 0}).y() - 47, 667.0 - 34 - bottomOf(card)));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstSafeArea::topBarUnderTheTopInset()
{
    Insets insets(47, 34);
    WidgetTestHost host;
    QVERIFY(host.load("StationTopBar { objectName: \"bar\"; width: 390; title: \"环境配置\"; leadingIcon: "
                      "\"assets/svg/arrow_back_ios.svg\" }",
                      {390, 200}));
    QQuickItem *bar = host.find(u"bar"_s);
    QCOMPARE(bar->height(), 56.0 + 47);
    QQuickItem *title = host.find(u"topBarTitle"_s);
    QVERIFY(qAbs(title->mapToScene({0, title->height() / 2}).y() - (47 + 28.0)) <= 0.5);
    QVERIFY(host.find(u"topBarLeading"_s)->mapToScene({0, 0}).y() >= 47.0);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstSafeArea)
#include "tst_safe_area.moc"
