#pragma once

class Container;

namespace ButlerBinding {
// Registers ButlerController lazily.
void dependencies(Container &container);
} // namespace ButlerBinding
