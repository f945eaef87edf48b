#pragma once

class AppContext;
class Container;

// Registers AttendanceRecordController lazily.
struct AttendanceRecordBinding
{
    static void dependencies(Container &container, AppContext &app);
};
