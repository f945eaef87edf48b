#pragma once

#include "navigator.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class Container;

// The page table. Only the initial route is ever resolved by name; every other
// page is opened by its view name, and the table's names are labels.
namespace AppPages {

struct Route
{
    QString name;
    QString view;
    // Registers the page's controller lazily; most views register their own.
    std::function<void(Container &)> binding;
};

inline constexpr auto initialRoute = "/splash-view";

[[nodiscard]] const QList<Route> &routes();
[[nodiscard]] const Route *find(const QString &name);

// The URL of a QML component of the module, found by its type name.
[[nodiscard]] QUrl urlFor(const QString &view);
[[nodiscard]] Navigator::Resolver resolver();

// Runs the initial route's binding and makes its page the whole stack.
void openInitialRoute(Navigator &navigator, Container &container);

} // namespace AppPages
