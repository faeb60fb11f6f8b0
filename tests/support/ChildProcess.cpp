/*
 * Starts child processes, reads their output by lines and waits for their end, each wait bounded
 * by a deadline the caller sets. The caller keeps the state: the descriptor, the buffer of unread
 * bytes and the pid, which has to be reaped through waitFor or kill.
 */
#include "ChildProcess.h"

#include "base/UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kolven::test::child {

// Never negative, because poll takes a negative timeout as waiting without end.
int msUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::optional<std::string> readLine(int fd, std::string& buffer, Clock::time_point deadline)
{
    for (;;) {
        // The buffer is searched first, so a line already read is returned even after the
        // deadline.
        auto newline = buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            return line;
        }
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, msUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[512];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // At end of file an unfinished line stays in the buffer and is not returned.
        if (n <= 0)
            return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int out, int err,
            const std::string& errorFile, int& error)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers reach into the strings of `all`, which must stay unchanged until the spawn is
    // done.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    if (err >= 0)
        posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    pid_t pid = -1;
    // posix_spawn returns its error number and does not report it through errno.
    error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

std::optional<int> waitFor(pid_t pid, Clock::time_point deadline)
{
    int status = 0;
    // A pidfd becomes readable when the process ends, so poll can wait for that with a timeout.
    UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (pidfd) {
        pollfd p{pidfd.get(), POLLIN, 0};
        while (::poll(&p, 1, msUntil(deadline)) < 0 && errno == EINTR) {
        }
        pidfd.reset();
        // Asked after a timeout too; without a result the child remains unreaped and can be waited
        // for again.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        return std::nullopt;
    }
    // Kernels without pidfd: look again every 10 ms until the deadline.
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        if (Clock::now() >= deadline)
            return std::nullopt;
        ::poll(nullptr, 0, 10);
    }
}

// SIGKILL cannot be caught or ignored, so the wait without a deadline can follow; it reaps the
// child.
void kill(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace kolven::test::child
