#pragma once

#include <QApplication>
#include <QTest>

// The main of a Qt Test executable: one test class, run offscreen like every
// widget test here. Tests open and close windows one after another; closing the
// last one must not end the nested event loops of the test that is running.
#define KOLVEN_QTEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        QApplication::setQuitOnLastWindowClosed(false);                                                                \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
