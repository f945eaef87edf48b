#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <unordered_set>

class QObject;

// Every QObject alive in the process, counted through Qt's own hooks (the
// ones debugging tools use: QObject's constructor and destructor call them),
// from any thread. Install before the first QObject that should count.
namespace QObjectCensus {

// False when this Qt has no hooks for it (the counts then stay empty).
bool install();
[[nodiscard]] std::size_t alive();
// The live objects now, to compare with a later snapshot.
[[nodiscard]] std::unordered_set<QObject *> snapshot();
// The classes of the objects alive now that `before` did not hold, most first.
[[nodiscard]] QList<QPair<QString, int>> newSince(const std::unordered_set<QObject *> &before);

} // namespace QObjectCensus
