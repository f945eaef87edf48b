#pragma once

#include <QVariant>

#include <functional>

class ApiClient;
class Navigator;
class QObject;

namespace OrderDetailOpener {

// One order's detail: asked here before the page opens, and by the page itself when it reloads.
inline constexpr auto path = "/order/detail";

// Asks the server for an order's detail and opens the order detail page with
// what it answered (the order row and the detail), behind the loading
// overlay. `context` ends the wait when it goes; `stillWanted`, when given,
// is asked once the answer is there, and false opens nothing.
void open(ApiClient *api, Navigator *navigator, QObject *context, const QVariant &orderId,
          std::function<bool()> stillWanted = {});

} // namespace OrderDetailOpener
