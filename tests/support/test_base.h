#pragma once

#include <QObject>

// Every test program starts here: QStandardPaths test mode, app data cleared,
// and the app's QML module imported once per process.
namespace TestBase {
void prepare();

// The test classes share one program (support/test_main.cpp) that runs the
// class named by its first argument, each in a process of its own.
using Runner = int (*)(int argc, char *argv[]);
bool registerTest(const char *name, Runner run);
} // namespace TestBase

// Use in place of QTEST_MAIN / QTEST_GUILESS_MAIN.
#define STATION_TEST_MAIN(TestClass)                                                                         \
    [[maybe_unused]] static const bool stationTestRegistered##TestClass =                                    \
        TestBase::registerTest(#TestClass, [](int argc, char *argv[]) {                                      \
            TestClass tc;                                                                                    \
            QTEST_SET_MAIN_SOURCE_PATH                                                                       \
            return QTest::qExec(&tc, argc, argv);                                                            \
        });
