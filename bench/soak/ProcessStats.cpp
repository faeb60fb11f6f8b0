/*
 * Scans the process status line by line for the VmRSS entry; stol skips the padding and stops at
 * the unit.
 */
#include "ProcessStats.h"

#include <fstream>
#include <string>

namespace kolven::bench {

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace kolven::bench
