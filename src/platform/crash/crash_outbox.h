#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The crash reporter's outbox files read back: an envelope the reporter wrote
// (a fatal message), or one the crash handlers wrote as the process died (the
// event's line followed by one line per stack frame, crashing frame first).
namespace CrashOutbox {

struct Event
{
    QString eventId;
    // The event, with its stack trace in the crash server's order (the
    // crashing frame last).
    QJsonObject event;
};

// Nullopt when `file` is neither (cut short, damaged, empty).
[[nodiscard]] std::optional<Event> read(const QByteArray &file);

// A line of backtrace_symbols_fd(), "/lib/x.so(_ZN1a1bEv+0x1a)[0x7f00]", as
// a stack frame: instruction_addr, package, symbol and its demangled
// function. An empty object when the line is not one.
[[nodiscard]] QJsonObject frame(const QByteArray &line);

// The event as a production build sends it: an exception's text cut to its
// first line (what() may carry whatever the code put in it) and each frame's
// module reduced to its file name (a path names the user's home folder).
[[nodiscard]] QJsonObject trimmed(QJsonObject event);

// What the rate limit counts an event as: its message, or its exception
// and the top frame.
[[nodiscard]] QString summary(const QJsonObject &event);

} // namespace CrashOutbox
