/*
 * Registers AttendanceRecordController with the container through the shared lazyPutPage helper.
 */
#include "attendance_record_binding.h"

#include "app/modules/attendance_record/controllers/attendance_record_controller.h"
#include "app/modules/shared/page_binding.h"

void AttendanceRecordBinding::dependencies(Container &container)
{
    lazyPutPage<AttendanceRecordController>(container);
}
