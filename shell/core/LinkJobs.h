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

// Whether a caller on this thread must wait for its turn because a link call is
// in progress (one of its boxes open): link.Busy() without a runner. With a runner
// never: its jobs queue, and each finds a link held across jobs (a program
// transfer) busy by itself.
bool linkBusyHere(const RSComm& link);

} // namespace kolven
