/*
 * Checks the app's page table against the Page enum and against the sources. One test compares
 * every route's name and view, in enum order, with a fixed list, and checks lookups by name and
 * view resolution. Two tests scan every C++ and QML file under the source tree, one for page names
 * unknown to the enum and one for view names written outside the table. The last checks that the
 * navigator, called from C++ or from QML, refuses a page it cannot resolve, with a warning, a
 * report and an unchanged stack.
 */
#include "app/app_context.h"
#include "app/routes/app_pages.h"
#include "app/widgets/widget_test_host.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// The page table: every page once, in its order, each with its view; nothing
// opens a page the table lacks.
class TstAppPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableHoldsEveryPageInOrder();
    void everyPageNamedInTheSourcesIsInTheTable();
    void viewNamesAreWrittenOnlyInTheTable();
    void unknownPageIsRefused();
};

void TstAppPages::tableHoldsEveryPageInOrder()
{
    // Route name and view for each page, in Page enum order; the two order-list entries share one
    // route name.
    const QList<std::pair<QString, QString>> expected{
        {u"/home"_s, u"HomeView"_s},
        {u"/login"_s, u"LoginView"_s},
        {u"/splash-view"_s, u"SplashViewView"_s},
        {u"/main-tab"_s, u"MainTabView"_s},
        {u"/statistics"_s, u"StatisticsView"_s},
        {u"/real-time-orders"_s, u"RealTimeOrdersView"_s},
        {u"/dispath-order"_s, u"DispatchOrderView"_s},
        {u"/vehicle"_s, u"VehicleView"_s},
        {u"/master"_s, u"ButlerView"_s},
        {u"/ridder"_s, u"RiderView"_s},
        {u"/order-list-page"_s, u"OrderListPageView"_s},
        {u"/order-list-page"_s, u"OrderDetailView"_s},
        {u"/setting_page"_s, u"SettingPageView"_s},
        {u"/vehicle-detail"_s, u"VehicleDetailView"_s},
        {u"/vehicle-location-map"_s, u"VehicleLocationMapView"_s},
        {u"/communities"_s, u"CommunitiesView"_s},
        {u"/offline-qrcode"_s, u"OfflineQrcodeView"_s},
        {u"/rider-detail"_s, u"RiderDetailView"_s},
        {u"/butler-detail"_s, u"ButlerDetailView"_s},
        {u"/loader"_s, u"LoaderView"_s},
        {u"/loader-detail"_s, u"LoaderDetailView"_s},
        {u"/correct-location"_s, u"CorrectLocationView"_s},
        {u"/ranking-data"_s, u"RankingDataView"_s},
        {u"/shop-switch"_s, u"ShopSwitchView"_s},
        {u"/slide-photo"_s, u"SlidePhotoView"_s},
        {u"/search-page"_s, u"SearchPageView"_s},
        {u"/delivery-detail"_s, u"DeliveryDetailView"_s},
        {u"/order-location-map"_s, u"OrderLocationMapView"_s},
        {u"/rider-detail-with-map"_s, u"RiderDetailWithMapView"_s},
        {u"/code-scan"_s, u"CodeScanView"_s},
        {u"/community-manage"_s, u"CommunityManageView"_s},
        {u"/dev-env-config"_s, u"DevEnvConfigView"_s},
        {u"/select-butler"_s, u"SelectButlerView"_s},
        {u"/code-take"_s, u"CodeTakeView"_s},
        {u"/record-transfer"_s, u"RecordTransferView"_s},
        {u"/transfer-task-modify"_s, u"TransferTaskModifyView"_s},
        {u"/dispatcher-select"_s, u"DispatcherSelectView"_s},
        {u"/arrangement-list"_s, u"ArrangementListView"_s},
        {u"/attendance-record"_s, u"AttendanceRecordView"_s},
        {u"/inreview-page"_s, u"InreviewPageView"_s},
        {u"/account-deletion"_s, u"AccountDeletionView"_s},
        {u"/third-vehicle-list"_s, u"ThirdVehicleListView"_s},
        {u"/third-vehicle-info"_s, u"ThirdVehicleInfoView"_s},
        {u"/vehicle-control"_s, u"VehicleControlView"_s},
        {u"/vehicle-task-edit"_s, u"VehicleTaskEditView"_s},
        {u"/travel-station-select"_s, u"TravelStationSelectView"_s},
        {u"/vehicle-password-edit"_s, u"VehiclePasswordEditView"_s},
    };
    const QList<AppPages::Route> &routes = AppPages::routes();
    QCOMPARE(routes.size(), expected.size());
    // The enum has as many keys as the table has rows, so no page lacks a row.
    QCOMPARE(QMetaEnum::fromType<Page>().keyCount(), int(expected.size()));
    for (int i = 0; i < routes.size(); ++i) {
        // Each route sits at the index of its own enum value.
        QCOMPARE(int(routes.at(i).page), i);
        QCOMPARE(routes.at(i).name, expected.at(i).first);
        QCOMPARE(routes.at(i).view, expected.at(i).second);
        // Each name resolves to its view; the shared "/order-list-page" to the list, its first entry.
        const AppPages::Route *found = AppPages::find(expected.at(i).first);
        QVERIFY(found);
        // Lookup by name returns the first route with that name, so OrderDetail's shared name
        // finds the order list's view.
        QCOMPARE(found->view, i == int(Page::OrderDetail) ? u"OrderListPageView"_s : expected.at(i).second);
        // Every page has its view in the module.
        QVERIFY2(AppPages::resolve(routes.at(i).page).url.isValid(), qPrintable(routes.at(i).view));
    }
    // Only the initial route is resolved by name, with its binding.
    QVERIFY(AppPages::find(QString::fromLatin1(AppPages::initialRoute))->binding);
}

void TstAppPages::everyPageNamedInTheSourcesIsInTheTable()
{
    // C++ names pages as Page::X, QML as Page.X; the compiler checks only the first.
    const QMetaEnum pages = QMetaEnum::fromType<Page>();
    // Captures the identifier after Page:: or Page., the two ways C++ and QML write a page.
    const QRegularExpression use(u"\\bPage(?:::|\\.)([A-Za-z_]\\w*)"_s);
    int uses = 0;
    QDirIterator it(QStringLiteral(SOURCE_DIR "/src"), {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : use.globalMatch(text)) {
            ++uses;
            bool known = false;
            // keyToValue sets known to false for any name that is not a key of the enum.
            pages.keyToValue(match.captured(1).toLatin1(), &known);
            QVERIFY2(known, qPrintable(file.fileName() + u": Page "_s + match.captured(1)));
        }
    }
    // At least 21 matches show the scan really read the sources, so a scan that found nothing
    // cannot pass.
    QVERIFY(uses > 20);
}

void TstAppPages::viewNamesAreWrittenOnlyInTheTable()
{
    // A page's view name as a string anywhere but the table would be a second name for it.
    QStringList views;
    for (const AppPages::Route &route : AppPages::routes())
        views << route.view;
    QDirIterator it(QStringLiteral(SOURCE_DIR "/src"), {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The table file is skipped, since that is where the view names belong.
        if (path.endsWith(u"/app_pages.cpp"_s))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A text shown to the user may read like a view's name (the template page shows its own).
        const QString text =
            QString::fromUtf8(file.readAll()).remove(QRegularExpression(u"text: \"[^\"]*\""_s));
        // Only a quoted view name counts, so identifiers that merely contain a view name are
        // allowed.
        for (const QString &view : std::as_const(views))
            QVERIFY2(!text.contains(u'"' + view + u'"'), qPrintable(path + u": \""_s + view + u'"'));
    }
}

void TstAppPages::unknownPageIsRefused()
{
    Navigator navigator;
    AppPages::install(navigator);
    QStringList reported;
    // Refusals also go to this reporter, whose calls are counted below.
    navigator.setRefusalReporter([&](const QString &message) { reported << message; });
    navigator.offAll(Page::MainTab);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    AppContext context;
    context.setNavigator(&navigator);
    AppContext::attach(engine, &context);
    QQmlComponent component(&engine);
    // The two functions differ only in the page name: SettingsPage is not a key of Page, so QML
    // reads it as undefined, while SettingPage is in the table.
    component.setData("import QtQuick\nimport Station\nQtObject {\n"
                      "    function misspelt() { return Navigator.push(Page.SettingsPage) }\n"
                      "    function known() { return Navigator.push(Page.SettingPage) }\n"
                      "}\n",
                      QUrl(u"qrc:/refused.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));

    QVariant id;
    // The refusal prints this warning; declaring it expected keeps it from failing the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no page undefined in the page table"_s));
    QMetaObject::invokeMethod(object.get(), "misspelt", Q_RETURN_ARG(QVariant, id));
    // A refused push returns id 0 and leaves the stack as it was.
    QCOMPARE(id.toInt(), 0);
    QCOMPARE(navigator.pages(), stackOf({Page::MainTab}));
    QCOMPARE(reported.size(), 1);

    QMetaObject::invokeMethod(object.get(), "known", Q_RETURN_ARG(QVariant, id));
    // A known page gets a positive entry id and is pushed.
    QVERIFY(id.toInt() > 0);
    QCOMPARE(navigator.pages(), stackOf({Page::MainTab, Page::SettingPage}));
    // The reporter was not called again.
    QCOMPARE(reported.size(), 1);

    // A page the resolver cannot place is refused too.
    Navigator bare;
    // Without the page table installed, the navigator has no view for Login, so offAll refuses it,
    // returns 0 and leaves the stack empty.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no view for page Login"_s));
    QCOMPARE(bare.offAll(Page::Login), 0);
    QCOMPARE(bare.depth(), 0);
}

STATION_TEST_MAIN(TstAppPages)
#include "tst_app_pages.moc"
