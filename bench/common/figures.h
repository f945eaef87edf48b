#pragma once

// What every benchmark prints and measures with: its figures as one line each,
// so that runs can be compared by grepping "figure:", and the clocks the
// figures are read from.
#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <cstdio>
#include <ctime>

namespace Bench {

// "figure: NAME VALUE (goal GOAL)"; the goal as the table states it, e.g.
// "<= 2.0", or "none" for a figure that is only reported.
inline void figure(const char *name, double value, const char *goal, int decimals = 2)
{
    std::printf("figure: %s %.*f (goal %s)\n", name, decimals, value, goal);
    std::fflush(stdout);
}

inline double clockSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU time of the calling thread: steady on a busy machine when one thread
// does all the work of a frame (the software scene graph renders on it).
inline double threadCpuSeconds()
{
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// CPU time of the whole process, its pools and render threads included.
inline double processCpuSeconds()
{
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Seconds on the machine's monotonic clock, the same in every process.
inline double monotonicSeconds()
{
    return clockSeconds(CLOCK_MONOTONIC);
}

// Frames per benchmark: `fallback` unless BENCH_FRAMES says fewer (for a profiler).
inline int frameCount(int fallback)
{
    const int asked = qEnvironmentVariableIntValue("BENCH_FRAMES");
    return asked > 0 ? asked : fallback;
}

// Resident memory of the process, in KiB; -1 where the system does not say.
inline qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace Bench
