#pragma once

#include <QObject>

#include <functional>
#include <vector>

// The Qt Test classes of this executable register themselves; main runs them all.
std::vector<std::function<QObject*()>>& frameTestFactories();

struct RegisterFrameTest {
    explicit RegisterFrameTest(std::function<QObject*()> factory)
    {
        frameTestFactories().push_back(std::move(factory));
    }
};

#define KOLVEN_FRAME_TEST(Class) static RegisterFrameTest registered_##Class([] { return new Class; })
