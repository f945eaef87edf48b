#pragma once

#include "app/navigation/navigator.h"
#include "app/navigation/page.h"

#include <QList>
#include <QString>

class Container;

// The page table: every page once, with its route name, its view and its
// binding. Only the initial route is ever resolved by name; every other page
// is opened by its id (Page), and the route names are labels.
namespace AppPages {

// Registers a page's controller lazily; most views register their own.
using Binding = void (*)(Container &container);

struct Route
{
    Page page;
    QString name;
    QString view;
    Binding binding = nullptr;
    // How the page comes in and goes out.
    Navigator::Transition transition = Navigator::Transition::FromRight;
};

inline constexpr auto initialRoute = "/splash-view";

// All entries, in Page order.
[[nodiscard]] const QList<Route> &routes();
[[nodiscard]] const Route &route(Page page);
// The first entry with that route name.
[[nodiscard]] const Route *find(const QString &name);

// A page's view name, its view's URL (empty when the module lacks it) and its transition.
[[nodiscard]] Navigator::Resolved resolve(Page page);
// Points a navigator at the table and the module's views.
void install(Navigator &navigator);

// Runs the initial route's binding and makes its page the whole stack.
void openInitialRoute(Navigator &navigator, Container &container);

} // namespace AppPages
