/*
 * Checks UrlUtil's phone calls, map hand-offs and store links without launching anything.
 * TestApp's launcher is given the set of schemes that count as installed, plus an opener that
 * records each URL instead of opening it. telUrl keeps only the number, and callWithNum asks in a
 * confirm dialog before opening it. navigateWith and openNav open a map app's URL, or a "未安装该地图"
 * dialog when that app's scheme is absent. openStoreLink accepts only https and itms-apps.
 */
#include "app/modules/shared/url_util.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "app/widgets/dialogs/map_sheet_state.h"
#include "support/message_log.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

// Phone calls and map hand-offs go through the launcher layer; a test opener
// records what would have been opened (no dialler or map app on this machine).
class TstUrlUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void telUrl_data();
    void telUrl();
    void callAsksFirst();
    void callWithoutDialler();
    void navUrls_data();
    void navUrls();
    void navigateWith_data();
    void navigateWith();
    void openNavOffersTheMapApps();
    void storeLinks_data();
    void storeLinks();

private:
    static ConfirmDialogState *topDialog(TestApp &app);
};

// Returns the ConfirmDialogState only when the top entry is a Dialog, and null when a page or
// sheet is on top or the stack is empty. Tests can then check that a dialog appeared.
ConfirmDialogState *TstUrlUtil::topDialog(TestApp &app)
{
    const Navigator::Entry *top = app.navigator.top();
    return top && top->kind == Navigator::Kind::Dialog ? handleOf<ConfirmDialogState>(app.navigator)
                                                       : nullptr;
}

// In the expected URLs, spaces, dashes and other symbols are dropped, and a plus survives only at
// the front, as "1+2" gives "tel:12". Everything from a pause or extension marker on (",", ";",
// "p", "W", "ext", "#") is cut off. Input with no digit before such a cut, or with no digits at
// all, gives a null string, not "tel:". "138?x=1&y=//evil" keeps only its digits, 1, 3, 8 and 1,
// giving "tel:1381".
void TstUrlUtil::telUrl_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mobile") << u"13800138000"_s << u"tel:13800138000"_s;
    QTest::newRow("typed in groups") << u"138 0013 8000"_s << u"tel:13800138000"_s;
    QTest::newRow("international") << u"+86 138 0013 8000"_s << u"tel:+8613800138000"_s;
    QTest::newRow("landline with dash") << u"010-6552-9988"_s << u"tel:01065529988"_s;
    // Nothing but the number: no USSD codes, pauses, extensions or other URL parts.
    QTest::newRow("ussd code") << u"*#06#"_s << QString();
    QTest::newRow("pause and extension") << u"13800138000,,1234;ext=5"_s << u"tel:13800138000"_s;
    QTest::newRow("wait") << u"010 6552 9988;1234"_s << u"tel:01065529988"_s;
    QTest::newRow("p pause") << u"01065529988p123"_s << u"tel:01065529988"_s;
    QTest::newRow("w wait") << u"01065529988W123"_s << u"tel:01065529988"_s;
    QTest::newRow("ext") << u"010-6552-9988 ext. 12"_s << u"tel:01065529988"_s;
    QTest::newRow("hash code after the number") << u"13800138000#12"_s << u"tel:13800138000"_s;
    QTest::newRow("url parts") << u"138?x=1&y=//evil"_s << u"tel:1381"_s;
    QTest::newRow("plus only in front") << u"1+2"_s << u"tel:12"_s;
    QTest::newRow("no digits") << u"暂无"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TstUrlUtil::telUrl()
{
    QFETCH(QString, number);
    QFETCH(QString, expected);
    QCOMPARE(UrlUtil::telUrl(number), expected);
}

// The dialog's content names the person being called, and nothing is opened until confirm. Confirm
// opens the normalised number, and cancel opens nothing.
void TstUrlUtil::callAsksFirst()
{
    TestApp app;
    app.launcher.setAvailableSchemes({u"tel"_s});
    QList<QUrl> opened;
    app.launcher.setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    app.navigator.offAll(Page::RiderDetail);

    app.urlUtil.callWithNum(u"张三"_s, u"138 0013 8000"_s);
    ConfirmDialogState *dialog = topDialog(app);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), u"拨打电话给张三"_s);
    QCOMPARE(dialog->cancelBtnTitle(), u"取消"_s);
    QCOMPARE(dialog->confirmBtnTitle(), u"确认"_s);
    QVERIFY(opened.isEmpty());
    dialog->confirm();
    QCOMPARE(opened, QList<QUrl>{QUrl(u"tel:13800138000"_s)});
    // After confirm, only the page the call started from is left.
    QCOMPARE(app.navigator.pages(), stackOf({Page::RiderDetail}));

    app.urlUtil.callWithNum(u"李四"_s, u"13900139000"_s);
    topDialog(app)->cancel();
    QCOMPARE(opened.size(), 1);
}

void TstUrlUtil::callWithoutDialler()
{
    TestApp app;
    int opened = 0;
    app.launcher.setOpener([&opened](const QUrl &) { return ++opened, true; });
    QString error;
    // No scheme was made available, so makePhoneCall fails before reaching the opener. It fills
    // the error string and shows no toast.
    QVERIFY(!app.urlUtil.makePhoneCall(u"tel:13800138000"_s, &error));
    QCOMPARE(error, u"Could not launch tel:13800138000"_s);
    QCOMPARE(opened, 0);
    QVERIFY(app.toasts.isEmpty());

    // A confirmed call that finds no dialler tells the console, but not the number.
    MessageLog log("station.url");
    app.urlUtil.callWithNum(u"张三"_s, u"138 0013 8000"_s);
    topDialog(app)->confirm();
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(!log.text().contains(u"8000"_s), qPrintable(log.text()));
    QCOMPARE(opened, 0);
}

// Each row gives a map type, coordinates and the exact URL expected. Whole degrees are written
// with ".0", so 40 becomes "40.0".
void TstUrlUtil::navUrls_data()
{
    QTest::addColumn<MapType>("type");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<QString>("expected");
    QTest::newRow("amap")
        << MapType::Amap << 39.909187 << 116.397451
        << u"amapuri://openFeature?featureName=OnRideNavi&rideType=elebike&sourceApplication=brisvane"
           "&lat=39.909187&lon=116.397451&dev=0"_s;
    QTest::newRow("baidu") << MapType::Baidu << 39.909187 << 116.397451
                           << u"baidumap://map/direction?destination=39.909187,116.397451&coord_type=gcj02"
                              "&title=aaaaaaa&content=aaaaaaa&mode=riding&src=ios.baidu.openAPIdemo"_s;
    QTest::newRow("whole degrees") << MapType::Amap << 40.0 << 116.0
                                   << u"amapuri://openFeature?featureName=OnRideNavi&rideType=elebike"
                                      "&sourceApplication=brisvane&lat=40.0&lon=116.0&dev=0"_s;
}

void TstUrlUtil::navUrls()
{
    QFETCH(MapType, type);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(QString, expected);
    QCOMPARE(UrlUtil::navUrl(type, lat, lon), expected);
}

// When the chosen app's scheme is installed, its URL opens directly. Otherwise the "未安装该地图" dialog
// appears, and either of its buttons only closes it without opening anything.
void TstUrlUtil::navigateWith_data()
{
    QTest::addColumn<MapType>("type");
    QTest::addColumn<QString>("installed"); // the scheme of the app on the phone, if any
    QTest::addColumn<QString>("button");    // pressed on the "未安装该地图" dialog
    QTest::newRow("amap installed") << MapType::Amap << u"amapuri"_s << QString();
    QTest::newRow("baidu installed") << MapType::Baidu << u"baidumap"_s << QString();
    QTest::newRow("amap absent, confirm") << MapType::Amap << u"baidumap"_s << u"confirm"_s;
    QTest::newRow("baidu absent, cancel") << MapType::Baidu << QString() << u"cancel"_s;
}

void TstUrlUtil::navigateWith()
{
    QFETCH(MapType, type);
    QFETCH(QString, installed);
    QFETCH(QString, button);
    TestApp app;
    // An empty string means no scheme is available at all.
    app.launcher.setAvailableSchemes(installed.isEmpty() ? QSet<QString>{} : QSet<QString>{installed});
    QList<QUrl> opened;
    app.launcher.setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    app.navigator.offAll(Page::OrderDetail);

    app.urlUtil.navigateWith(type, 39.909187, 116.397451);
    if (button.isEmpty()) {
        // The opened URL is the same one navUrl builds for these coordinates, and no dialog is
        // pushed.
        QCOMPARE(opened, QList<QUrl>{QUrl(UrlUtil::navUrl(type, 39.909187, 116.397451))});
        QCOMPARE(app.navigator.pages(), stackOf({Page::OrderDetail}));
        return;
    }
    QVERIFY(opened.isEmpty());
    ConfirmDialogState *dialog = topDialog(app);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), u"未安装该地图"_s);
    QCOMPARE(dialog->cancelBtnTitle(), u"取消"_s);
    QCOMPARE(dialog->confirmBtnTitle(), u"确认"_s);
    if (button == u"confirm"_s)
        dialog->confirm();
    else
        dialog->cancel();
    // Either button leaves just the order page, and nothing was opened.
    QCOMPARE(app.navigator.pages(), stackOf({Page::OrderDetail}));
    QVERIFY(opened.isEmpty());
}

void TstUrlUtil::openNavOffersTheMapApps()
{
    TestApp app;
    app.launcher.setAvailableSchemes({u"baidumap"_s});
    QList<QUrl> opened;
    app.launcher.setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    app.navigator.offAll(Page::OrderDetail);

    // openNav shows the map sheet rather than opening anything.
    app.urlUtil.openNav(30.5, 114.25);
    const Navigator::Entry *top = app.navigator.top();
    QVERIFY(top && top->kind == Navigator::Kind::Sheet);
    auto *sheet = handleOf<MapSheetState>(app.navigator);
    QVERIFY(sheet);
    const int sheetId = top->id;

    // Baidu's scheme is available, so its URL opens at once.
    sheet->choose(int(MapType::Baidu));
    QCOMPARE(opened, QList<QUrl>{QUrl(UrlUtil::navUrl(MapType::Baidu, 30.5, 114.25))});
    // The sheet stays; the absent app's dialog opens above it.
    sheet->choose(int(MapType::Amap));
    QCOMPARE(opened.size(), 1);
    QVERIFY(app.navigator.contains(sheetId));
    QVERIFY(topDialog(app));
    QCOMPARE(topDialog(app)->content(), u"未安装该地图"_s);
}

// Only https and itms-apps links open. Every scheme in the table is made available below, so any
// refusal comes from openStoreLink and not from the launcher.
void TstUrlUtil::storeLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << u"https://apps.example.com/app/id123"_s << true;
    QTest::newRow("app store scheme") << u"itms-apps://apps.example.com/app/id123"_s << true;
    QTest::newRow("http") << u"http://apps.example.com/app"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("tel") << u"tel:123"_s << false;
}

void TstUrlUtil::storeLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, opens);
    TestApp app;
    app.launcher.setAvailableSchemes(
        {u"https"_s, u"http"_s, u"itms-apps"_s, u"file"_s, u"javascript"_s, u"tel"_s});
    QList<QUrl> opened;
    app.launcher.setOpener([&opened](const QUrl &u) {
        opened.append(u);
        return true;
    });
    // A refused link logs a warning. ignoreMessage has to be registered before the call, or the
    // warning would fail the test.
    if (!opens)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not opening a store link"_s));
    QCOMPARE(app.urlUtil.openStoreLink(url), opens);
    QCOMPARE(opened.size(), opens ? 1 : 0);
}

STATION_TEST_MAIN(TstUrlUtil)
#include "tst_url_util.moc"
