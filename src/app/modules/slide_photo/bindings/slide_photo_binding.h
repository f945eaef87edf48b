#pragma once

class Container;

namespace SlidePhotoBinding {
// Registers SlidePhotoController lazily.
void dependencies(Container &container);
} // namespace SlidePhotoBinding
