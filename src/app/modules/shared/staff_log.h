#pragma once

#include <QLoggingCategory>

// What the staff pages (the shifts, the choice of a butler for an order) write to the console.
Q_DECLARE_LOGGING_CATEGORY(lcStaff)
