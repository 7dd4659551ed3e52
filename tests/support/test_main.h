/*
 * Expands into a complete test program for one QtTest class. The generated main passes its
 * arguments to runTests, which sets up the application object, runs the test slots and returns
 * QtTest's result; main then returns what platform::finishProcess makes of that number. The two
 * short macros differ only in the application object they set up.
 */
#pragma once

// The tests' main functions: QtTest's own, ended through platform::finishProcess as the game's main is, so
// that a test program ends on Windows the way the game does.

#include "platform/process_end.h"
#include "support/test_main.h"

#include <QTest>

// The application object and tc are locals of runTests, so both are destroyed, tc first, before
// finishProcess is called with the result.
#define BRAINVALE_TEST_MAIN_WRAPPER(TestObject, ...)                                                                   \
    static int runTests(int argc, char *argv[])                                                                        \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        return platform::finishProcess(runTests(argc, argv));                                                          \
    }

#define BRAINVALE_TEST_MAIN(TestObject) BRAINVALE_TEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP())
// For tests that need no GUI: the application object is a QCoreApplication, whichever Qt modules
// the program links.
#define BRAINVALE_TEST_GUILESS_MAIN(TestObject)                                                                        \
    BRAINVALE_TEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
