#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace kolven::test {

// What a finished program left behind.
struct RunResult {
    int status = -1; // exit status; -1 when it did not end by itself in time
    std::string out;
    std::string err;
};

// Runs `program` with `args` (standard input empty), collecting its output, and
// kills it when it has not ended within `limit`.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     std::chrono::seconds limit = std::chrono::seconds(30));

} // namespace kolven::test
