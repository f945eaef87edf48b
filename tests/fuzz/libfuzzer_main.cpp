// The libFuzzer side of a target. Qt's plugins and standard paths want an
// application object, and the app's console output would bury the fuzzer's
// own: messages still go through the app's logging code, then nowhere.
#include "fuzz_entry.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(quiet);
    // Kept to the very end: destroyed among the statics at exit, it would run
    // Qt's clean-up routines after the globals they clean (Qt Sql's did crash).
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzOneInput(data, size);
}
