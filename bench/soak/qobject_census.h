#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <unordered_map>

class QObject;

// Every QObject alive in the process, counted through Qt's own hooks (the
// ones debugging tools use: QObject's constructor and destructor call them),
// from any thread. Install before the first QObject that should count.
namespace QObjectCensus {

// False when this Qt has no hooks for it (the counts then stay empty).
bool install();
// Gives the hooks back and forgets every object: the census holds a pointer
// to each, which would hide a leaked one from LeakSanitizer at exit.
void uninstall();
[[nodiscard]] std::size_t alive();
// The live objects now with their class names, to compare with another snapshot.
using Snapshot = std::unordered_map<QObject *, QByteArray>;
[[nodiscard]] Snapshot snapshot();
// The classes whose count changed from `before` to `after`, with the change, largest first.
[[nodiscard]] QList<QPair<QString, int>> change(const Snapshot &before, const Snapshot &after);

} // namespace QObjectCensus
