/*
 * Serves as the single entry point for all test classes. STATION_TEST_MAIN registers each class by
 * name in a static map during static initialisation, and main runs the class named by the first
 * argument or, failing that, by the STATION_TEST variable.
 */
#include "support/test_base.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, TestBase::Runner> &registry()
{
    // A function-local static is constructed on first use, so registrations made from other files'
    // static initialisers find it ready whatever the order.
    static std::map<std::string, TestBase::Runner> tests;
    return tests;
}

// A test that starts a copy of its own program passes no arguments: the copy
// finds its class here.
constexpr auto kTestVariable = "STATION_TEST";

} // namespace

bool TestBase::registerTest(const char *name, Runner run)
{
    registry().emplace(name, run);
    return true;
}

int main(int argc, char *argv[])
{
    std::string name = qgetenv(kTestVariable).toStdString();
    if (argc > 1 && registry().count(argv[1])) {
        name = argv[1];
        // Exported so that a copy of this program, started without arguments, runs the same class.
        qputenv(kTestVariable, QByteArray::fromStdString(name));
        // Shifts argv left by one to drop the test name; the last step copies the null argv[argc].
        // For example, "prog TcpTest -v2" becomes "prog -v2".
        for (int i = 1; i < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    const auto test = registry().find(name);
    if (test == registry().end()) {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\ntests:", argv[0]);
        for (const auto &entry : registry())
            std::fprintf(stderr, " %s", entry.first.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    TestBase::prepare();
    return test->second(argc, argv);
}
