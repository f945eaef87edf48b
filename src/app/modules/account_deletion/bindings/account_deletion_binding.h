#pragma once

class Container;

namespace AccountDeletionBinding {
// Registers AccountDeletionController lazily.
void dependencies(Container &container);
} // namespace AccountDeletionBinding
