#include "QtTestRegistry.h"

#include <QApplication>
#include <QTest>

#include <memory>

std::vector<std::function<QObject*()>>& testFactories()
{
    static std::vector<std::function<QObject*()>> factories;
    return factories;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Tests open and close windows one after another; none of them ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    int failures = 0;
    for (const auto& factory : testFactories()) {
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
