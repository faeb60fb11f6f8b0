#pragma once

#include "CompletionQueue.h"
#include "LinkRunner.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace kolven {

// Runs the jobs on a link thread of its own, one after the other, so that no wait
// on the line blocks the host; each completion is handed to the host's queue. The
// link (and its port) must be used only through this runner while it exists. The
// destructor lets the job in progress end, drops the jobs not started and joins.
class ThreadLinkRunner final : public LinkRunner {
public:
    ThreadLinkRunner(RSComm& link, CompletionQueue& completions);
    ~ThreadLinkRunner() override;
    ThreadLinkRunner(const ThreadLinkRunner&) = delete;
    ThreadLinkRunner& operator=(const ThreadLinkRunner&) = delete;

    void post(Job job, Completion done) override;
    bool pending() const override { return m_pending->load() > 0; }
    // True on the link thread: a prompter tells from it whether to marshal a box.
    bool onLinkThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    RSComm& m_link;
    CompletionQueue& m_completions;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Job, Completion>> m_jobs;
    bool m_stopping = false;
    // Shared with the completions, which may run after the runner has gone.
    std::shared_ptr<std::atomic<int>> m_pending = std::make_shared<std::atomic<int>>(0);
    std::thread m_thread;
};

} // namespace kolven
