#pragma once

#include <sys/types.h>

namespace kolven::bench {

// Resident memory of this process (VmRSS of /proc/self/status) in KiB; -1 when it cannot be read.
long residentKiB();
// Resident memory of process `pid` in KiB; -1 when it cannot be read (it has ended).
long residentKiB(pid_t pid);
// CPU time (user + system) process `pid` has used so far, in seconds; -1 when it cannot be read.
double cpuSeconds(pid_t pid);

} // namespace kolven::bench
