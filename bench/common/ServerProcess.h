#pragma once

#include "base/UniqueFd.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace kolven::bench {

// A board server in its own process (kolven-board, or a benchmark's own
// server) whose first line of output is the path of its pseudo-terminal.
// Throws std::runtime_error when it cannot be started or prints no path within 5 s.
class ServerProcess {
public:
    ServerProcess(const std::string& program, std::vector<std::string> args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& path() const { return m_path; }

private:
    pid_t m_pid = -1;
    UniqueFd m_out;
    std::string m_path;
};

// CPU time (user + system) this process has used so far, in seconds.
double cpuSeconds();

} // namespace kolven::bench
