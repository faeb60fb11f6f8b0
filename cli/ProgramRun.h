#pragma once

#include <string>
#include <vector>

namespace kolven::cli {

// What a helper program did: its output, its messages and how it ended.
struct ProgramRun {
    int spawnError = 0;  // errno when the program could not be started, else 0
    bool exited = false; // it ended by itself (not by a signal)
    int status = -1;     // its exit status when it exited; the signal's number otherwise
    std::string out;     // all it wrote to standard output
    std::string err;     // all it wrote to standard error
};

// Runs `program` with `arguments`, standard input from the null device, and waits for it
// to end, collecting both of its output streams.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace kolven::cli
