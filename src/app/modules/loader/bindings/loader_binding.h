#pragma once

class Container;

namespace LoaderBinding {
// Registers LoaderController lazily.
void dependencies(Container &container);
} // namespace LoaderBinding
