#pragma once

class Container;

namespace ShopSwitchBinding {
// Registers ShopSwitchController lazily.
void dependencies(Container &container);
} // namespace ShopSwitchBinding
