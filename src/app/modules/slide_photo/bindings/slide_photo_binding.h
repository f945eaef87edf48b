#pragma once

class AppContext;
class Container;

// Registers SlidePhotoController lazily.
struct SlidePhotoBinding
{
    static void dependencies(Container &container, AppContext &app);
};
