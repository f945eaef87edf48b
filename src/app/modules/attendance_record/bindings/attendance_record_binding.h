#pragma once

class Container;

// Registers AttendanceRecordController lazily.
struct AttendanceRecordBinding
{
    static void dependencies(Container &container);
};
