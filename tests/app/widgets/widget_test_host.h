#pragma once

#include "support/next_frame.h"
#include "support/scene_find.h"
#include "support/test_app.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Builds a QML snippet that imports the app's module into a shown offscreen
// window; items are found by objectName. Fails the test on any QML warning.
// The QML singletons are the services of the TestApp that lives at load().
class WidgetTestHost
{
public:
    WidgetTestHost()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&m_engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &warnings) {
            for (const QQmlError &warning : warnings)
                m_warnings << warning.toString();
        });
    }

    bool load(const QByteArray &qml, QSize size = {390, 200})
    {
        if (AppContext *context = TestApp::current())
            AppContext::attach(m_engine, context);
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Station\n" + qml,
                          QUrl(QStringLiteral("qrc:/test/Host.qml")));
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_root) {
            qWarning() << component.errorString();
            return false;
        }
        m_root->setParentItem(m_window.contentItem());
        m_window.resize(size);
        m_window.show();
        return QTest::qWaitForWindowExposed(&m_window);
    }

    // The nearest `T` named `name`, through the item and the QObject trees (support/scene_find.h).
    template<typename T = QQuickItem> T *find(const QString &name) const
    {
        return m_root ? Find::object<T>(m_root.get(), name) : nullptr;
    }

    // The text of `item`; a marker no text shows when there is no item, so that a comparison fails.
    static QString textOf(const QQuickItem *item)
    {
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // The text of the item named `name` under `root`, or a marker naming it.
    static QString textOf(QQuickItem *root, const QString &name)
    {
        const QQuickItem *item = Find::item(root, name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    // The texts of the items named `name` in the visible rows "row0", "row1", ... under `root`.
    static QStringList rowTexts(QQuickItem *root, const QString &name)
    {
        QStringList texts;
        for (int i = 0; QQuickItem *row = Find::item(root, QStringLiteral("row%1").arg(i)); ++i) {
            if (row->isVisible())
                texts << textOf(row, name);
        }
        return texts;
    }

    // Waits for a frame, so that items built since the last one are laid out.
    bool nextFrame() { return waitForNextFrame(&m_window); }

    QPoint centreOf(const QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    QQuickItem *root() const { return m_root.get(); }
    QQuickWindow &window() { return m_window; }
    QQmlEngine &engine() { return m_engine; }
    QStringList warnings() const { return m_warnings; }
    void destroyRoot() { m_root.reset(); }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
    QStringList m_warnings;
};
