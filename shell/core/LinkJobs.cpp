/*
 * Hands link jobs to the installed runner or, when there is none, runs them inline on the calling
 * thread.
 */
#include "LinkJobs.h"

#include "link/RSComm.h"

namespace kolven {

namespace {
// Not owned; null selects the inline path.
LinkRunner* gRunner = nullptr;
} // namespace

void setLinkRunner(LinkRunner* runner)
{
    gRunner = runner;
}

LinkRunner* linkRunner()
{
    return gRunner;
}

void postLinkJob(RSComm& link, LinkRunner::Job job, LinkRunner::Completion done)
{
    if (gRunner) {
        gRunner->post(std::move(job), std::move(done));
        return;
    }
    if (job)
        job(link);
    if (done)
        done();
}

bool linkBusyHere(const RSComm& link)
{
    return !gRunner && link.Busy();
}

} // namespace kolven
