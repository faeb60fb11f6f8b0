#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Small POSIX pieces shared by the program runners of the test support.
namespace kolven::test::child {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, 0 once it has passed.
int msUntil(Clock::time_point deadline);

// Reads from `fd` into `buffer` until it holds a line or the deadline passes; the
// line without its LF, empty on time-out or end of input.
std::optional<std::string> readLine(int fd, std::string& buffer, Clock::time_point deadline);

// Starts `program` with `arguments`, standard input from /dev/null, standard output
// into `out`, standard error into `err` or, when `err` is -1, into the file
// `errorFile`. The process id, or -1 with `error` set to the errno of the failure.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int out, int err,
            const std::string& errorFile, int& error);

// Waits for the child to end, at most until the deadline; its wait status.
std::optional<int> waitFor(pid_t pid, Clock::time_point deadline);

// Kills the child and waits for it.
void kill(pid_t pid);

} // namespace kolven::test::child
