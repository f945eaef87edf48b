#pragma once

class Container;

namespace RiderBinding {
// Registers RiderController lazily.
void dependencies(Container &container);
} // namespace RiderBinding
