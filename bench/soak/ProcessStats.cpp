/*
 * Reads a process's memory and CPU figures from its text files under /proc. Both readers open the
 * file afresh on each call, and a file that cannot be opened yields no text, which leads to the -1
 * result.
 */
#include "ProcessStats.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kolven::bench {

namespace {

long residentKiBOf(const std::string& statusFile)
{
    std::ifstream status(statusFile);
    std::string line;
    while (std::getline(status, line)) {
        // stol skips the blanks and stops at the unit, so "VmRSS:   5120 kB" gives 5120.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace

long residentKiB()
{
    return residentKiBOf("/proc/self/status");
}

long residentKiB(pid_t pid)
{
    return residentKiBOf("/proc/" + std::to_string(pid) + "/status");
}

double cpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // After the command's name: state (field 3) ... utime (14), stime (15).
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15)
            stime = std::stoll(field);
    }
    // Both times are in clock ticks: at 100 ticks a second, 250 + 50 gives 3.0 s.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace kolven::bench
