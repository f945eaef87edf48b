#include "qobject_census.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QtCore/private/qhooks_p.h>

#include <algorithm>
#include <mutex>

namespace {

std::mutex mutex;
// Never destroyed: objects die after main() returns, and their hook still runs.
auto *live = new std::unordered_set<QObject *>;
QHooks::AddQObjectCallback previousAdd = nullptr;
QHooks::RemoveQObjectCallback previousRemove = nullptr;

void added(QObject *object)
{
    {
        const std::lock_guard lock(mutex);
        live->insert(object);
    }
    if (previousAdd)
        previousAdd(object);
}

void removed(QObject *object)
{
    {
        const std::lock_guard lock(mutex);
        live->erase(object);
    }
    if (previousRemove)
        previousRemove(object);
}

} // namespace

namespace QObjectCensus {

bool install()
{
    if (qtHookData[QHooks::HookDataVersion] < 1 || qtHookData[QHooks::HookDataSize] <= QHooks::RemoveQObject)
        return false;
    // Another tool's hooks keep working: ours pass every call on.
    previousAdd = reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]);
    previousRemove = reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]);
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    return true;
}

std::size_t alive()
{
    const std::lock_guard lock(mutex);
    return live->size();
}

std::unordered_set<QObject *> snapshot()
{
    const std::lock_guard lock(mutex);
    return *live;
}

QList<QPair<QString, int>> newSince(const std::unordered_set<QObject *> &before)
{
    QHash<QString, int> counts;
    {
        // Held while naming them, so that none is destroyed meanwhile.
        const std::lock_guard lock(mutex);
        for (QObject *object : *live) {
            if (!before.count(object))
                ++counts[QString::fromLatin1(object->metaObject()->className())];
        }
    }
    QList<QPair<QString, int>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sorted.append({it.key(), it.value()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return sorted;
}

} // namespace QObjectCensus
