#pragma once

#include "app/app_context.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "platform/map/map_tiles.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <memory>
#include <optional>

// A phone-sized offscreen window drawing the navigator's stack through the
// shell's PageStack, with its own context, navigator and container, for view
// tests of pages, dialogs and sheets.
class StackWindow
{
public:
    explicit StackWindow(int width = 375, int height = 667);
    ~StackWindow();

    AppContext context;
    Navigator navigator;
    Container container;
    // The maps' plain ground, when no TestApp brings its base layer.
    MapTiles plainGround{nullptr, MapTileSource()};

    [[nodiscard]] QQmlEngine &engine() { return *m_engine; }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] QQuickItem *pageStack() const;
    [[nodiscard]] bool isReady() const { return m_window != nullptr; }
    // Every QML warning the engine reported so far (a view test expects none).
    [[nodiscard]] QStringList warnings() const { return m_warnings; }

    // The first item under `root` (the window's content by default) whose objectName is `name`.
    [[nodiscard]] QQuickItem *find(const QString &name, QQuickItem *root = nullptr) const;
    // The same under the view of navigator entry `entryId`.
    [[nodiscard]] QQuickItem *findIn(int entryId, const QString &name) const;
    // The root item drawn for a navigator entry, or null.
    [[nodiscard]] QQuickItem *entryItem(int entryId) const;
    // Waits until entry `entryId` has slid in and rests (a sheet has risen whole, a dialog has
    // faded in: nothing in it moves but endless loops) and the stack takes touches (no exit runs),
    // and for the frame after, so that what starts then is laid out and taps land where its items
    // are; false when it does not.
    [[nodiscard]] bool waitResting(int entryId) const;
    // Waits until the closed entry `entryId` has left the window (a sheet slides down first), so
    // that what it uncovers takes taps again.
    [[nodiscard]] bool waitGone(int entryId) const;
    // Waits for a frame, so that items built since the last one are laid out.
    [[nodiscard]] bool nextFrame() const;
    // Clicks the centre of `item` (or `offset` from its top-left) through the window, once the
    // stack takes touches (no closed entry is still leaving). tapAt clicks at once.
    void tap(QQuickItem *item, std::optional<QPointF> offset = {}) const;
    void tapAt(QPointF scenePoint) const;
    // Positions compared within a hundredth of a point: QTRY_COMPARE waits for exact equality.
    [[nodiscard]] static bool near(qreal a, qreal b) { return qAbs(a - b) < 0.01; }
    // Runs pending deferred deletions (closed entries' views and handles).
    static void processDeletes();

private:
    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QStringList m_warnings;
};

// Ends a view test: the views it drew reported no QML warning.
#define STACK_WINDOW_VERIFY_NO_WARNINGS(stack)                                                               \
    QVERIFY2((stack).warnings().isEmpty(), qPrintable((stack).warnings().join(u'\n')))
