#pragma once

#include <QObject>

// Every test program starts here: QStandardPaths test mode, app data cleared,
// and the app's QML module imported once per process.
namespace TestBase {
void prepare();
} // namespace TestBase

// Use in place of QTEST_MAIN / QTEST_GUILESS_MAIN.
#define STATION_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        QGuiApplication app(argc, argv);                                                                     \
        TestBase::prepare();                                                                                 \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
