#pragma once

#include <QByteArray>
#include <QString>

// Records the death of this process, a fatal signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) or an uncaught C++ exception, as one event in a file opened
// beforehand, then hands the signal on: to the handler that was installed
// before, or to its default action. Only async-signal-safe calls run once the
// process is dying: write() of a pre-formatted head, the signal or exception,
// then the stack frames through backtrace_symbols_fd(). The crash reporter
// completes and sends the file at the next start.
//
// What a file holds: the head (an envelope header line, an item header line,
// and the event's JSON object without its closing brace), then
//     ,"timestamp":<seconds>,"exception":{"values":[{...}]}}\n
// and one line per stack frame, the crashing frame first:
//     /path/libstationcore.so(_ZN3Foo3barEv+0x1a)[0x7f0123456789]
namespace CrashHandler {

// Opens `file` (owner-only, created anew) and installs the handlers, once
// per process; false when the file cannot be created or handlers are
// installed already.
bool install(const QString &file);
// Puts the previous handlers back, closes the file, and removes it when
// nothing was written into it.
void uninstall();
[[nodiscard]] bool isInstalled();
// The file of this run (empty when not installed).
[[nodiscard]] QString file();

// Replaces the head written before the crash details; an empty head writes
// no event (reporting is off). False when it is too long to keep (16 KB):
// the last one stays. Called on one thread at a time.
bool setHead(const QByteArray &head);

// The process ends for a reason already written down (a fatal message): the
// abort that follows writes no second event.
void markReported();

} // namespace CrashHandler
