#pragma once

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QSet>
#include <QString>

// Finds what a QML scene holds, breadth-first from `root`: the match nearest to the root wins,
// whatever the scene's shape. Both trees are walked: list rows, repeater items and the stack's
// pages are items of their parent but not its QObject children, and a plain QML object (a
// state, a timer) is a QObject child only.
//
//     QQuickItem *row = Find::item(page, u"row0"_s);
//     auto *state = Find::object<QObject>(window->contentItem(), u"codeState"_s);
namespace Find {

// Calls `visit` on `root` and everything under it, nearest first, until it returns true; the
// object it stopped at, or null. With `skipHidden`, an invisible item and all under it are passed
// over (what a user cannot see).
template<typename Visit> QObject *breadthFirst(QObject *root, Visit visit, bool skipHidden = false)
{
    QList<QObject *> queue;
    QSet<QObject *> seen;
    const auto enqueue = [&](QObject *object) {
        if (object && !seen.contains(object)) {
            seen.insert(object);
            queue.append(object);
        }
    };
    enqueue(root);
    for (qsizetype next = 0; next < queue.size(); ++next) {
        QObject *object = queue.at(next);
        auto *item = qobject_cast<QQuickItem *>(object);
        if (skipHidden && item && !item->isVisible())
            continue;
        if (visit(object))
            return object;
        if (item) {
            for (QQuickItem *child : item->childItems())
                enqueue(child);
        }
        for (QObject *child : object->children())
            enqueue(child);
    }
    return nullptr;
}

// The nearest `T` named `name` under `root` (root included), or null.
template<typename T = QQuickItem> T *object(QObject *root, const QString &name)
{
    return static_cast<T *>(breadthFirst(root, [&name](QObject *candidate) {
        return candidate->objectName() == name && qobject_cast<T *>(candidate);
    }));
}

// The nearest item named `name` under `root`, or null.
inline QQuickItem *item(QObject *root, const QString &name)
{
    return object<QQuickItem>(root, name);
}

// The nearest item named `name` that a user can see: no invisible item on the way from `root`.
inline QQuickItem *visibleItem(QObject *root, const QString &name)
{
    return static_cast<QQuickItem *>(breadthFirst(
        root,
        [&name](QObject *candidate) {
            return candidate->objectName() == name && qobject_cast<QQuickItem *>(candidate);
        },
        true));
}

// Every item under `root` (root included) that `accept` takes, nearest first.
template<typename Accept> QList<QQuickItem *> items(QObject *root, Accept accept)
{
    QList<QQuickItem *> found;
    breadthFirst(root, [&](QObject *candidate) {
        if (auto *item = qobject_cast<QQuickItem *>(candidate); item && accept(item))
            found.append(item);
        return false;
    });
    return found;
}

// The first animation under `root` that is running and will end (a spinner's endless loop is
// passed over), or null once everything under it has come to rest.
inline QObject *runningAnimation(QObject *root)
{
    return breadthFirst(root, [](QObject *candidate) {
        return candidate->inherits("QQuickAbstractAnimation") && candidate->property("running").toBool() &&
               candidate->property("loops").toInt() != -1;
    });
}

} // namespace Find
