/*
 * Defines the staff pages' logging category "station.staff".
 */
#include "app/modules/shared/staff_log.h"

Q_LOGGING_CATEGORY(lcStaff, "station.staff")
