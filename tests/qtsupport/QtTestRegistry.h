#pragma once

#include <QObject>

#include <functional>
#include <vector>

// Qt Test classes of one test executable register themselves here; main runs them all.
std::vector<std::function<QObject*()>>& testFactories();

struct RegisterTest {
    explicit RegisterTest(std::function<QObject*()> factory) { testFactories().push_back(std::move(factory)); }
};

#define KOLVEN_REGISTER_TEST(Class) static RegisterTest registered_##Class([] { return new Class; })
