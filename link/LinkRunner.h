#pragma once

#include <functional>

class RSComm;

namespace kolven {

// Where link jobs run: a job is one piece of work against the link (one controller
// access, say), its completion what the caller does with the result. Jobs run one
// at a time in the order posted; every completion runs on the host's thread, after
// its job and never inside the post that made it.
class LinkRunner {
public:
    using Job = std::function<void(RSComm&)>;
    using Completion = std::function<void()>;

    virtual ~LinkRunner() = default;
    // Queues `job`; `done` (may be empty) follows it on the host's thread.
    virtual void post(Job job, Completion done) = 0;
    // True from a post until its completion has been handed to the host.
    virtual bool pending() const = 0;
};

} // namespace kolven
