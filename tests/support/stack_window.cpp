/*
 * Builds a window whose only content is the shell's PageStack, wired to this object's own
 * navigator and container, so view tests can open entries and then find, wait on and tap what they
 * draw. An entry is located by its loader's objectName "entry-<id>", whose `item` property is the
 * entry's view; the loader's grandparent is read as the moving entry, whose y and `rise` show how
 * far it has slid or risen. The stack's `shielding` property marks a time when taps must wait.
 * Every QML warning the engine reports is collected for the test to check at its end.
 */
#include "support/stack_window.h"

#include "app/routes/app_pages.h"
#include "support/next_frame.h"
#include "support/scene_find.h"
#include "support/test_app.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlError>
#include <QTest>

using namespace Qt::StringLiterals;

StackWindow::StackWindow(int width, int height)
{
    AppPages::install(navigator);
    // The services of a TestApp that lives, with this window's own stack.
    if (const AppContext *app = TestApp::current())
        context.copyServicesFrom(*app);
    // Set after the copy, so these are the window's own whatever the copied services held.
    context.setNavigator(&navigator);
    context.setContainer(&container);
    // The plain ground is used only when no copied service supplied map tiles.
    if (!context.mapTiles())
        context.setMapTiles(&plainGround);
    // Each object the container builds is wired through this window's context.
    container.setWiring([this](QObject *object) { context.wire(object); });

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(u"qrc:/qt/qml"_s);
    AppContext::attach(*m_engine, &context);
    // Connected before the window is created, so warnings raised while building it are recorded
    // too.
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            m_warnings << warning.toString();
    });
    QQmlComponent component(m_engine.get());
    // The size is filled in per window; find() and pageStack() rely on the objectName "pageStack".
    component.setData(QStringLiteral("import QtQuick\nimport Station\n"
                                     "Window { width: %1; height: %2; visible: true; color: \"#FFEDEFF3\"\n"
                                     "  PageStack { objectName: \"pageStack\"; anchors.fill: parent } }")
                          .arg(width)
                          .arg(height)
                          .toUtf8(),
                      QUrl(u"qrc:/stack_window.qml"_s));
    QObject *object = component.create();
    // On a failed create only the errors are logged; m_window stays null and isReady() reports
    // false.
    if (!object)
        qWarning().noquote() << component.errorString();
    m_window = qobject_cast<QQuickWindow *>(object);
    // A window that is never exposed is only warned about and is kept.
    if (m_window && !QTest::qWaitForWindowExposed(m_window))
        qWarning() << "window not exposed";
}

StackWindow::~StackWindow()
{
    // The window goes before the engine that created it; if it was already destroyed the QPointer
    // is null and the delete does nothing.
    delete m_window.data();
    m_engine.reset();
}

QQuickItem *StackWindow::pageStack() const
{
    return find(u"pageStack"_s);
}

QQuickItem *StackWindow::find(const QString &name, QQuickItem *root) const
{
    // With no root and no window the search starts from null and finds nothing.
    if (!root)
        root = m_window ? m_window->contentItem() : nullptr;
    return Find::item(root, name);
}

QQuickItem *StackWindow::findIn(int entryId, const QString &name) const
{
    QQuickItem *view = entryItem(entryId);
    return view ? find(name, view) : nullptr;
}

QQuickItem *StackWindow::entryItem(int entryId) const
{
    QQuickItem *loader = find(u"entry-"_s + QString::number(entryId));
    return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}

bool StackWindow::waitResting(int entryId) const
{
    // Rests when the view sits at scene x 0, the entry at y 0 with rise exactly 1, no finite
    // animation under the entry runs and the stack is not shielding.
    return QTest::qWaitFor([&] {
               QQuickItem *loader = find(u"entry-"_s + QString::number(entryId));
               QQuickItem *entry =
                   loader && loader->parentItem() ? loader->parentItem()->parentItem() : nullptr;
               QQuickItem *view = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
               return view && entry && qFuzzyIsNull(view->mapToScene(QPointF(0, 0)).x()) &&
                      qFuzzyIsNull(entry->y()) && entry->property("rise").toReal() == 1.0 &&
                      !Find::runningAnimation(entry) && !pageStack()->property("shielding").toBool();
           }) &&
           nextFrame();
}

bool StackWindow::waitGone(int entryId) const
{
    // Gone once no item named for the entry remains anywhere in the window; the frame after lets
    // what it uncovers be drawn.
    return QTest::qWaitFor([&] { return !find(u"entry-"_s + QString::number(entryId)); }) && nextFrame();
}

bool StackWindow::nextFrame() const
{
    return waitForNextFrame(m_window);
}

void StackWindow::tap(QQuickItem *item, std::optional<QPointF> offset) const
{
    if (!item)
        return;
    // A user taps an item once the stack takes touches again.
    if (!QTest::qWaitFor([this] { return !pageStack()->property("shielding").toBool(); }))
        qWarning() << "the stack still takes no touch";
    // The default is the centre, e.g. (50, 20) for a 100×40 item, mapped into scene coordinates.
    const QPointF local = offset.value_or(QPointF(item->width() / 2, item->height() / 2));
    tapAt(item->mapToScene(local));
}

void StackWindow::tapAt(QPointF scenePoint) const
{
    // The scene point is rounded to whole pixels by toPoint().
    QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePoint.toPoint());
}

void StackWindow::processDeletes()
{
    // Runs the deleteLater requests posted for every object now rather than on a later event loop
    // turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
