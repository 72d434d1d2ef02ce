/*
 * Supplies main() for test executables. The macro builds a QCoreApplication, or a QApplication for
 * widget tests, then runTests skips the program when no server is named. After that it runs each
 * test class with the same arguments.
 */
#pragma once

#include "TestDatabase.h"

#include <QApplication>
#include <QTest>

// Runs several test classes in one executable; the exit code is non-zero when any fails.
template<typename Test>
int runOneTest(int argc, char **argv)
{
    // Each test object lives only for the length of its own qExec.
    Test test;
    return QTest::qExec(&test, argc, argv);
}

template<typename... Tests>
int runTests(int argc, char **argv)
{
    testing::skipWhenNoServer();
    // Adds up each class's qExec result, its count of failed tests, so every class runs even after
    // one fails; for example, results 0, 2 and 1 sum to 3.
    const int failures = (0 + ... + runOneTest<Tests>(argc, argv));
    // Any count above zero becomes 1, so a count such as 77 can never be read as skipped.
    return failures == 0 ? 0 : 1;
}

#define VEDRINA_TEST_MAIN(...)                                                                                         \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        return runTests<__VA_ARGS__>(argc, argv);                                                                      \
    }

#define VEDRINA_WIDGET_TEST_MAIN(...)                                                                                  \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        return runTests<__VA_ARGS__>(argc, argv);                                                                      \
    }
