#include "LinkJobs.h"

#include "AppState.h"

namespace kolven {

namespace {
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

void postLinkJob(LinkRunner::Job job, LinkRunner::Completion done)
{
    if (gRunner) {
        gRunner->post(std::move(job), std::move(done));
        return;
    }
    if (gRSComm && job)
        job(*gRSComm);
    if (done)
        done();
}

} // namespace kolven
