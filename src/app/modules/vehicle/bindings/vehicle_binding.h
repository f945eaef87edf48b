#pragma once

class Container;

namespace VehicleBinding {
// Registers VehicleController lazily.
void dependencies(Container &container);
} // namespace VehicleBinding
