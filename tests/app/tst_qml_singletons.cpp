#include "app/app_context.h"
#include "app/routes/container.h"
#include "app/routes/navigator.h"
#include "app/utils/common_util.h"
#include "env.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using namespace Qt::StringLiterals;

// QML must see the objects the composition root built, not copies of its own.
class TstQmlSingletons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonsAreTheContextsObjects();
};

void TstQmlSingletons::singletonsAreTheContextsObjects()
{
    AppContext context;
    Env env;
    Navigator navigator;
    Container container;
    CommonUtil commonUtil;
    context.setCommonUtil(&commonUtil);
    context.setEnv(&env);
    context.setNavigator(&navigator);
    context.setContainer(&container);
    AppContext::setCurrent(&context);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Station\n"
                      "QtObject { property var context: AppContext; property var env: Env;"
                      " property var navigator: Navigator; property var container: Container;"
                      " property var commonUtil: CommonUtil }",
                      QUrl(u"qrc:/singletons.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("context").value<QObject *>(), &context);
    QCOMPARE(object->property("env").value<QObject *>(), &env);
    QCOMPARE(object->property("navigator").value<QObject *>(), &navigator);
    QCOMPARE(object->property("container").value<QObject *>(), &container);
    QCOMPARE(object->property("commonUtil").value<QObject *>(), &commonUtil);
    object.reset();
    AppContext::setCurrent(nullptr);
}

STATION_TEST_MAIN(TstQmlSingletons)
#include "tst_qml_singletons.moc"
