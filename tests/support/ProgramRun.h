#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kolven::test {

// What a finished program left behind.
struct RunResult {
    int status = -1; // exit status; -1 when it did not end by itself in time
    std::string out;
    std::string err;
};

// Runs `program` with `args` (standard input empty), collecting its output, and
// kills it when it has not ended within `limit`. `started`, when given, is called
// with the process id once the program runs (to signal it, for instance).
// The program named by the environment variable `variable` when it is set, else
// `built`, the one built beside the tests (a copy elsewhere is used by a run as
// another user who cannot reach the build folder).
std::string programPath(const char* variable, const std::string& built);

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     std::chrono::seconds limit = std::chrono::seconds(30),
                     const std::function<void(pid_t)>& started = {});

} // namespace kolven::test
