#pragma once

#include <QString>
#include <QUrl>

// Finds the QML components of the app's module by their type name, whatever
// folder holds them: the views of pages, dialogs and sheets, and the widgets
// a dialog shows as its content.
namespace ComponentFinder {

// The component's URL; empty when the module has none of that name.
[[nodiscard]] QUrl urlFor(const QString &type);

} // namespace ComponentFinder
