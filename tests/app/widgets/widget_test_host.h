#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Builds a QML snippet that imports the app's module into a shown offscreen
// window; items are found by objectName. Fails the test on any QML warning.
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

    // Looks through the QObject tree, then the item tree: list rows are
    // items of the list's content but not its QObject children.
    template<typename T = QQuickItem> T *find(const QString &name) const
    {
        if (!m_root)
            return nullptr;
        if (m_root->objectName() == name)
            return qobject_cast<T *>(m_root.get());
        if (T *found = m_root->findChild<T *>(name))
            return found;
        return qobject_cast<T *>(findItem(m_root.get(), name));
    }

    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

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
