#pragma once

#include "CompletionQueue.h"
#include "LinkRunner.h"

#include <atomic>
#include <memory>

namespace kolven {

// Runs each job at once on the posting thread, then hands its completion to the
// host's queue: the order of link accesses and the clock they see are those of a
// direct call, which keeps tests on the fake clock deterministic.
class InlineLinkRunner final : public LinkRunner {
public:
    InlineLinkRunner(RSComm& link, CompletionQueue& completions) : m_link(link), m_completions(completions) {}
    void post(Job job, Completion done) override;
    bool pending() const override { return m_pending->load() > 0; }

private:
    RSComm& m_link;
    CompletionQueue& m_completions;
    std::shared_ptr<std::atomic<int>> m_pending = std::make_shared<std::atomic<int>>(0);
};

} // namespace kolven
