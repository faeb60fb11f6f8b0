#pragma once

#include "link/LinkRunner.h"

namespace kolven {

// The runner the window's steps post their link accesses to (the window installs
// its own; nullptr takes it away again). The runner must be destroyed after it is
// taken away, and only jobs posted through it may touch gRSComm while it is set.
void setLinkRunner(LinkRunner* runner);
LinkRunner* linkRunner();

// Runs `job` against `link` through the installed runner (whose link it must be),
// `done` on the caller's thread afterwards. Without a runner both run at once, one
// after the other, as a direct call does (kolvenctl, the tests).
void postLinkJob(RSComm& link, LinkRunner::Job job, LinkRunner::Completion done);

} // namespace kolven
