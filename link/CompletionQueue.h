#pragma once

#include <functional>

namespace kolven {

// Hands a function to the host's thread (the window's event loop, kolvenctl's
// loop, a test's queue), where it runs after the host's current work. Safe to call
// from any thread.
class CompletionQueue {
public:
    virtual ~CompletionQueue() = default;
    virtual void deliver(std::function<void()> work) = 0;
};

} // namespace kolven
