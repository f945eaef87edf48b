/*
 * Counts live QObjects by chaining Qt's object hooks. install saves whatever callbacks were
 * already in qtHookData and puts its own in their place. From then on, each QObject construction
 * or destruction inserts into or erases from one shared set under a mutex, and the call is then
 * passed on to the saved callback. alive and snapshot read that set under the same lock, and
 * change compares two snapshots class by class. uninstall restores the saved callbacks before
 * freeing the set.
 */
#include "qobject_census.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QtCore/private/qhooks_p.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>
#include <mutex>

namespace {

// Guards live, because hooks run on whichever thread creates or destroys an object.
std::mutex mutex;
// Set while the hooks are ours.
std::unordered_set<QObject *> *live = nullptr;
QHooks::AddQObjectCallback previousAdd = nullptr;
QHooks::RemoveQObjectCallback previousRemove = nullptr;

void added(QObject *object)
{
    {
        const std::lock_guard lock(mutex);
        if (live)
            live->insert(object);
    }
    // Called after the lock is released, so the chained hook never runs while ours is held.
    if (previousAdd)
        previousAdd(object);
}

void removed(QObject *object)
{
    {
        const std::lock_guard lock(mutex);
        if (live)
            live->erase(object);
    }
    if (previousRemove)
        previousRemove(object);
}

} // namespace

namespace QObjectCensus {

bool install()
{
    // A hook table below version 1, or too short to hold the RemoveQObject slot, leaves everything
    // untouched.
    if (qtHookData[QHooks::HookDataVersion] < 1 || qtHookData[QHooks::HookDataSize] <= QHooks::RemoveQObject)
        return false;
    // Another tool's hooks keep working: ours pass every call on.
    live = new std::unordered_set<QObject *>;
    previousAdd = reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]);
    previousRemove = reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]);
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    return true;
}

void uninstall()
{
    if (!live)
        return;
    // A hook call still in flight afterwards takes the lock, finds live null and only forwards.
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(previousAdd);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(previousRemove);
    const std::lock_guard lock(mutex);
    delete live;
    live = nullptr;
}

std::size_t alive()
{
    const std::lock_guard lock(mutex);
    return live ? live->size() : 0;
}

Snapshot snapshot()
{
    Snapshot objects;
    // Held while naming them, so that none is destroyed meanwhile.
    const std::lock_guard lock(mutex);
    if (!live)
        return objects;
    objects.reserve(live->size());
    for (QObject *object : *live)
        objects.emplace(object, QByteArray(object->metaObject()->className()));
    return objects;
}

QList<QPair<QString, int>> change(const Snapshot &before, const Snapshot &after)
{
    QHash<QString, int> counts;
    // Example: before {A,A,B}, after {A,B,C} gives A -1, B 0 (dropped below), C +1.
    for (const auto &[object, name] : after)
        ++counts[QString::fromLatin1(name)];
    for (const auto &[object, name] : before)
        --counts[QString::fromLatin1(name)];
    QList<QPair<QString, int>> changed;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() != 0)
            changed.append({it.key(), it.value()});
    }
    // Ordered by size of change whichever its sign, so -5 precedes +3; equal sizes keep no set
    // order.
    std::sort(changed.begin(), changed.end(),
              [](const auto &a, const auto &b) { return std::abs(a.second) > std::abs(b.second); });
    return changed;
}

} // namespace QObjectCensus
