#include "ThreadLinkRunner.h"

namespace kolven {

ThreadLinkRunner::ThreadLinkRunner(RSComm& link, CompletionQueue& completions)
    : m_link(link), m_completions(completions), m_thread([this] { run(); })
{
}

ThreadLinkRunner::~ThreadLinkRunner()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void ThreadLinkRunner::post(Job job, Completion done)
{
    ++*m_pending;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.emplace_back(std::move(job), std::move(done));
    }
    m_wake.notify_one();
}

void ThreadLinkRunner::run()
{
    for (;;) {
        std::pair<Job, Completion> next;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            next = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (next.first)
            next.first(m_link);
        m_completions.deliver([pending = m_pending, done = std::move(next.second)] {
            --*pending;
            if (done)
                done();
        });
    }
}

} // namespace kolven
