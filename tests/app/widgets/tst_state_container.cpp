/*
 * Tests the StateContainer QML item, which shows one view for each load state: the page's own
 * content on success, an animation while loading, an icon with retry when empty, and a picture,
 * tip and retry on error. init makes a fresh engine and window for each test, and create builds
 * the container from inline QML in a given state. visibleChild then looks children up by object
 * name, so a null result means that view is not shown. Any warning, whether from Qt or from the
 * QML engine, fails the test. cleanup frees everything init and create made.
 */
#include "support/test_app.h"
#include "app/widgets/load_state.h"
#include "support/scene_find.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// `retries` counts the container's retry signal. The "list" rectangle plays the content that only
// the success state shows.
const QByteArray containerQml = R"(
import QtQuick
import Station
StateContainer {
    id: container
    width: 390; height: 700
    property int retries: 0
    onRetry: retries++
    Rectangle { objectName: "list"; anchors.fill: parent; color: "white" }
}
)";
}

class TstStateContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheViewOfEachState_data();
    void showsTheViewOfEachState();
    void retryRunsOncePerTap();
    void fadesInOnlyOnce();

private:
    // Returns the root, or null when the component fails, after printing its errors; callers wrap
    // the call in QVERIFY.
    QQuickItem *create(LoadState::State state);
    QQuickItem *visibleChild(const QString &name) const;

    // All three are owned by the test: made in init or create and deleted in cleanup.
    QQmlEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_root = nullptr;
};

void TstStateContainer::init()
{
    // The pattern "." matches any message at all, so any warning logged during the test fails it.
    QTest::failOnWarning(QRegularExpression(u"."_s));
    m_engine = new QQmlEngine;
    // Lets the inline QML's `import Station` resolve from the application's compiled-in modules.
    m_engine->addImportPath(u"qrc:/qt/qml"_s);
    // Attaches the current app context only when one is set, so the container can also run without
    // one.
    if (AppContext *context = TestApp::current())
        AppContext::attach(*m_engine, context);
    QObject::connect(m_engine, &QQmlEngine::warnings, m_engine, [](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            QFAIL(qPrintable(warning.toString()));
    });
    m_window = new QQuickWindow;
    m_window->resize(390, 700);
}

// The root goes first because it sits inside the window's content item. m_root is nulled, but the
// window and engine pointers are simply replaced by the next init.
void TstStateContainer::cleanup()
{
    delete m_root;
    m_root = nullptr;
    delete m_window;
    delete m_engine;
}

QQuickItem *TstStateContainer::create(LoadState::State state)
{
    QQmlComponent component(m_engine);
    component.setData(containerQml, QUrl(u"qrc:/tests/Container.qml"_s));
    // The state is given as an initial property, so the component is built already in that state
    // instead of switching to it after creation.
    QObject *object = component.createWithInitialProperties({{u"state"_s, int(state)}});
    if (!object)
        qWarning() << component.errors();
    m_root = qobject_cast<QQuickItem *>(object);
    // The root is parented to the window's content item and shown, so that visibility and size
    // checks see a real scene.
    if (m_root) {
        m_root->setParentItem(m_window->contentItem());
        m_window->show();
    }
    return m_root;
}

QQuickItem *TstStateContainer::visibleChild(const QString &name) const
{
    return Find::visibleItem(m_root, name);
}

// One flag per view says whether it must be visible. The tip is the text expected in "tipText", or
// empty where no tip should show.
void TstStateContainer::showsTheViewOfEachState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("list");
    QTest::addColumn<bool>("animation");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("retry");

    QTest::newRow("success shows the list alone")
        << int(LoadState::Success) << true << false << false << false << QString() << false;
    QTest::newRow("loading shows the animation")
        << int(LoadState::Loading) << false << true << false << false << QString() << false;
    QTest::newRow("empty shows the icon and retry, no text")
        << int(LoadState::Empty) << false << false << false << true << QString() << true;
    QTest::newRow("error shows the picture, the tip and retry")
        << int(LoadState::Error) << false << false << true << false << u"加载异常,请稍后重试"_s << true;
}

// After the visibility checks, each shown picture must finish loading before its width is
// meaningful.
void TstStateContainer::showsTheViewOfEachState()
{
    QFETCH(int, state);
    QFETCH(bool, list);
    QFETCH(bool, animation);
    QFETCH(bool, image);
    QFETCH(bool, icon);
    QFETCH(QString, tip);
    QFETCH(bool, retry);

    QVERIFY(create(LoadState::State(state)));
    QCOMPARE(visibleChild(u"list"_s) != nullptr, list);
    QCOMPARE(visibleChild(u"loadingAnimation"_s) != nullptr, animation);
    QCOMPARE(visibleChild(u"placeholderImage"_s) != nullptr, image);
    QCOMPARE(visibleChild(u"placeholderIcon"_s) != nullptr, icon);
    QQuickItem *tipText = visibleChild(u"tipText"_s);
    QCOMPARE(tipText ? tipText->property("text").toString() : QString(), tip);
    QCOMPARE(visibleChild(u"retryButton"_s) != nullptr, retry);

    if (image) {
        auto *picture = visibleChild(u"placeholderImage"_s);
        QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(picture->width(), 94.5);
    }
    if (icon) {
        auto *picture = visibleChild(u"placeholderIcon"_s);
        QTRY_COMPARE(picture->property("status").toInt(), 1);
        QCOMPARE(picture->width(), 50.0);
    }
    // The player is scaled so that its drawn width fills the 80-point box, and the box takes its
    // height from the player's aspect. A 200×100 player, for example, gives a box 40 high.
    if (animation) {
        QQuickItem *box = visibleChild(u"loadingAnimation"_s);
        QCOMPARE(box->width(), 80.0);
        // The app's animation plays, scaled to the box's width.
        QQuickItem *player = visibleChild(u"loadingPlayer"_s);
        QVERIFY(player);
        QTRY_COMPARE(player->property("status").toInt(), 2); // LottieAnimation.Ready
        QCOMPARE(player->width() * player->scale(), 80.0);
        QCOMPARE(box->height(), 80.0 * player->height() / player->width());
    }
}

// The window must be exposed before the click, or the synthesized event would reach no item.
void TstStateContainer::retryRunsOncePerTap()
{
    QVERIFY(create(LoadState::Empty));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QQuickItem *button = visibleChild(u"retryButton"_s);
    QVERIFY(button);
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
    QCOMPARE(m_root->property("retries").toInt(), 1);

    // The error view's button runs the same callback.
    m_root->setProperty("state", int(LoadState::Error));
    button = visibleChild(u"retryButton"_s);
    QVERIFY(button);
    QTest::mouseClick(m_window, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QCOMPARE(m_root->property("retries").toInt(), 2);
}

// The fade is running right after creation, with opacity still below 1. Opacity reaches 1 and then
// stays there: later state changes show their view at once and do not restart the fade.
void TstStateContainer::fadesInOnlyOnce()
{
    QVERIFY(create(LoadState::Loading));
    auto *fade = m_root->findChild<QObject *>(u"entranceFade"_s);
    QVERIFY(fade);
    QVERIFY(fade->property("running").toBool());
    QVERIFY(m_root->opacity() < 1.0);
    QTRY_COMPARE(m_root->opacity(), 1.0);
    QVERIFY(!fade->property("running").toBool());

    // A later state shows its content at once, without a second fade.
    m_root->setProperty("state", int(LoadState::Success));
    QCOMPARE(m_root->opacity(), 1.0);
    QVERIFY(!fade->property("running").toBool());
    QVERIFY(visibleChild(u"list"_s));
    m_root->setProperty("state", int(LoadState::Error));
    QCOMPARE(m_root->opacity(), 1.0);
    QVERIFY(!fade->property("running").toBool());
}

STATION_TEST_MAIN(TstStateContainer)
#include "tst_state_container.moc"
