/*
 * Checks that a QML engine attached to the test app's context resolves each Station singleton to
 * the exact object the app built, and that wiring a page controller fills in the app's services
 * while keeping one it already had.
 */
#include "app/modules/setting_page/controllers/setting_page_controller.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using namespace Qt::StringLiterals;

// QML must see the objects the composition root built, not copies of its
// own, and a page binding's controller gets the same services.
class TstQmlSingletons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonsAreTheContextsObjects();
    void wireSetsOnlyUnsetServices();
};

void TstQmlSingletons::singletonsAreTheContextsObjects()
{
    TestApp app;
    // Each QML singleton name paired with the app member it must resolve to; both the generated
    // QML and the comparison loop walk this list.
    const QList<std::pair<const char *, QObject *>> expected{
        {"Env", &app.env},
        {"Navigator", &app.navigator},
        {"Container", &app.container},
        {"ApiClient", &app.apiClient},
        {"Session", &app.session},
        {"CommonUtil", &app.commonUtil},
        {"UserService", &app.userService},
        {"SocketIoService", &app.socketIoService},
        {"JpushUtil", &app.jpushUtil},
        {"UrlUtil", &app.urlUtil},
        {"StatusBar", &app.statusBar},
        {"TextSettings", &app.textSettings},
        {"Launcher", &app.launcher},
        {"CrashReporter", &app.crashReporter},
        {"ShakeDetector", &app.shakeDetector},
        {"PhotoAlbum", &app.photoAlbum},
    };
    // One property per singleton, e.g. "property var sEnv: Env", so reading sEnv from C++ gives
    // back whatever QML resolved for Env.
    QByteArray qml = "import QtQuick\nimport Station\nQtObject {\n";
    for (const auto &[name, object] : expected)
        qml += "    property var s" + QByteArray(name) + ": " + name + "\n";
    qml += "}\n";

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    // The context is attached before the component is created, so the singletons are looked up
    // with it in place.
    AppContext::attach(engine, &app.context);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(u"qrc:/singletons.qml"_s));
    // The unique_ptr deletes the created object at scope end; null means the QML failed, and
    // errorString() then says why.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    for (const auto &[name, expectedObject] : expected)
        QCOMPARE(object->property(QByteArray("s") + name).value<QObject *>(), expectedObject);
}

void TstQmlSingletons::wireSetsOnlyUnsetServices()
{
    TestApp app;
    Navigator own;
    SettingPageController controller;
    // A navigator set beforehand must survive wire(), while the other services checked below are
    // expected to be the app's own.
    controller.setNavigator(&own);
    app.wire(controller);
    QCOMPARE(controller.navigator(), &own);
    QCOMPARE(controller.container(), &app.container);
    QCOMPARE(controller.api(), &app.apiClient);
    QCOMPARE(controller.userService(), &app.userService);
    QCOMPARE(controller.session(), &app.session);
    QCOMPARE(controller.urlUtil(), &app.urlUtil);
}

STATION_TEST_MAIN(TstQmlSingletons)
#include "tst_qml_singletons.moc"
