#pragma once

#include <QString>

class AppContext;

// Ends the session on the phone after the server agreed (logout, account
// deletion): clears the stored login, disconnects the live channel, makes the
// login page the whole stack and shows `toast`.
namespace SessionEnd {

enum ToastOrder { ToastFirst, ToastLast };

void run(AppContext *context, const QString &toast, ToastOrder order);

} // namespace SessionEnd
