/*
 * Creates and runs the registered test objects one after another under a single QApplication, and
 * exits with 1 if any failure was counted.
 */
#include "TestRegistry.h"

#include <QApplication>
#include <QTest>

#include <memory>

std::vector<std::function<QObject*()>>& frameTestFactories()
{
    // Built on the first call, so static registrations can use it whatever order they run in.
    static std::vector<std::function<QObject*()>> factories;
    return factories;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int failures = 0;
    for (const auto& factory : frameTestFactories()) {
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
