/*
 * Starts a program, gathers its standard output and standard error through a pipe each, and waits
 * for its end within a time limit. One poll loop reads both pipes, so a child that fills one while
 * the other is quiet is not held up. The exit status is collected after the pipes are done with.
 */
#include "ProgramRun.h"

#include "ChildProcess.h"

#include "base/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace kolven::test {

std::string programPath(const char* variable, const std::string& built)
{
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as not set.
    return value && *value ? std::string(value) : built;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, std::chrono::seconds limit,
                     const std::function<void(pid_t)>& started)
{
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    UniqueFd outWrite(outPipe[1]);
    UniqueFd ends[2] = {UniqueFd(outPipe[0]), UniqueFd()};
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    UniqueFd errWrite(errPipe[1]);
    ends[1].reset(errPipe[0]);
    int error = 0;
    const pid_t pid = child::spawn(program, args, outWrite.get(), errWrite.get(), {}, error);
    // The parent's write ends must go: while one stayed open, its pipe would never report its end
    // and the loop would run to the deadline.
    outWrite.reset();
    errWrite.reset();
    RunResult result;
    if (pid < 0) {
        result.err = std::string("cannot start ") + program + ": " + std::strerror(error);
        return result;
    }
    if (started)
        started(pid);

    const auto deadline = child::Clock::now() + limit;
    struct pollfd fds[2] = {{ends[0].get(), POLLIN, 0}, {ends[1].get(), POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && child::Clock::now() < deadline) {
        if (::poll(fds, 2, child::msUntil(deadline)) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // poll passes over a descriptor of -1, so a finished pipe stays in the array; a
            // hang-up without data still needs the read that returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ends[i].reset();
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& end : ends)
        end.reset();
    // The child has closed its output already; its exit follows at once.
    const auto status = child::waitFor(pid, deadline + std::chrono::seconds(2));
    // The output gathered so far is kept, with the status still -1.
    if (!status) {
        child::kill(pid);
        return result;
    }
    // A child ended by a signal also gives -1.
    result.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    return result;
}

} // namespace kolven::test
