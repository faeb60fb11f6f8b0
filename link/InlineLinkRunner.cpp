/*
 * Runs a job inside post() and counts it as pending until the host's queue runs its completion.
 */
#include "InlineLinkRunner.h"

namespace kolven {

void InlineLinkRunner::post(Job job, Completion done)
{
    ++*m_pending;
    if (job)
        job(m_link);
    m_completions.deliver([pending = m_pending, done = std::move(done)] {
        --*pending;
        if (done)
            done();
    });
}

} // namespace kolven
