#include "app/modules/login/controllers/login_controller.h"
#include "app/navigation/component_finder.h"
#include "platform/device/shake_detector.h"
#include "platform/device/status_bar.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Types into the focused item of the window, one key at a time.
void typeText(QWindow &window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(&window, ch.toLatin1());
}
} // namespace

class TstLoginView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingAndLook();
};

namespace {
bool near(QColor a, QColor b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

void TstLoginView::typingAndLook()
{
    TestApp app;
    StatusBar statusBar;
    ShakeDetector shake;
    shake.setUseSensor(false);
    app.context.setStatusBar(&statusBar);
    app.context.setShakeDetector(&shake);
    app.navigator.offAll(Page::Login, {}, false);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    if (AppContext *context = TestApp::current())
        AppContext::attach(engine, context);
    QQuickWindow window;
    window.resize(390, 844);
    window.show();
    QQmlComponent component(&engine, ComponentFinder::urlFor(u"LoginView"_s));
    QScopedPointer<QObject> page(
        component.createWithInitialProperties({{u"entryId"_s, app.navigator.topId()}}));
    QVERIFY2(page, qPrintable(component.errorString()));
    auto *root = qobject_cast<QQuickItem *>(page.data());
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Keys go to the active window, as the phone's only one always is.
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto *controller = page->property("controller").value<LoginController *>();
    QVERIFY(controller);
    QCOMPARE(statusBar.style(), StatusBar::Style::Light);

    auto *phone = root->findChild<QQuickItem *>(u"phoneField"_s);
    auto *code = root->findChild<QQuickItem *>(u"codeField"_s);
    auto *codeState = root->findChild<QObject *>(u"codeState"_s);
    auto *loginButton = root->findChild<QQuickItem *>(u"loginButton"_s);
    QVERIFY(phone && code && codeState && loginButton);
    QTRY_VERIFY(phone->hasActiveFocus());
    QVERIFY(!codeState->property("tappable").toBool());

    typeText(window, u"1381234567"_s);
    QCOMPARE(phone->property("text").toString(), u"138 1234 567"_s);
    QVERIFY(!controller->isPhoneValid());
    typeText(window, u"89"_s); // the twelfth digit is dropped
    QCOMPARE(phone->property("text").toString(), u"138 1234 5678"_s);
    QCOMPARE(phone->property("cursorPosition").toInt(), 13);
    QCOMPARE(controller->phoneNum(), u"138 1234 5678"_s);
    QVERIFY(controller->isPhoneValid());
    QVERIFY(codeState->property("tappable").toBool());

    code->forceActiveFocus();
    typeText(window, u"1a23"_s);
    QCOMPARE(code->property("text").toString(), u"123"_s);
    QVERIFY(!controller->canLogin());
    const QColor pale = loginButton->property("color").value<QColor>();
    typeText(window, u"45"_s); // a fifth digit is refused
    QCOMPARE(code->property("text").toString(), u"1234"_s);
    QVERIFY(controller->canLogin());
    QCOMPARE(loginButton->property("color").value<QColor>(), QColor(0xFF0855F2));
    QCOMPARE(pale.alpha(), 153);

    const QImage shot = window.grabWindow();
    QVERIFY(!shot.isNull());
    const QString file = QDir::current().filePath(u"login_view.png"_s);
    QVERIFY(shot.save(file));
    qInfo().noquote() << "login page grabbed to" << file;
    const qreal ratio = shot.devicePixelRatio();
    const auto at = [&](qreal x, qreal y) { return shot.pixelColor(int(x * ratio), int(y * ratio)); };
    QVERIFY(near(at(2, 2), QColor(0xFF06BFFF), 30));     // the band's light corner
    QVERIFY(near(at(388, 170), QColor(0xFF0855F2), 12)); // its dark corner
    const QPointF button = loginButton->mapToScene(QPointF(8, loginButton->height() / 2));
    QVERIFY(near(at(button.x(), button.y()), QColor(0xFF0855F2)));
}

STATION_TEST_MAIN(TstLoginView)
#include "tst_login_view.moc"
