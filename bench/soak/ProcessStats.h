#pragma once

namespace kolven::bench {

// Resident memory of this process (VmRSS of /proc/self/status) in KiB; -1 when it cannot be read.
long residentKiB();

} // namespace kolven::bench
