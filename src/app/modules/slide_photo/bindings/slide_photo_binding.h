#pragma once

class Container;

// Registers SlidePhotoController lazily.
struct SlidePhotoBinding
{
    static void dependencies(Container &container);
};
