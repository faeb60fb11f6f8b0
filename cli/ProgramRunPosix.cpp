/*
 * Runs a helper program with posix_spawn and gathers what it writes through two pipes, one for
 * each output stream. The parent drops its write ends right after the start, reads both pipes
 * until they end, and only then waits for the child. Waiting first could hang, as a child blocked
 * on a full pipe never exits.
 */
#include "ProgramRun.h"

#include "base/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kolven::cli {

namespace {

// The two ends of a pipe.
struct Pipe {
    Pipe()
    {
        int ends[2];
        // Close-on-exec keeps these descriptors out of the child; the copies dup2 makes there lose
        // the flag and stay open. On failure both ends stay unset.
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            readEnd.reset(ends[0]);
            writeEnd.reset(ends[1]);
        }
    }
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

// Reads whatever `fd` has into `into`; false at its end (or on an error).
bool readSome(int fd, std::string& into)
{
    char chunk[16384];
    for (;;) {
        // One successful read per call: poll has reported the stream, and a second read could
        // block while the other pipe fills.
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

} // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    ProgramRun run;
    Pipe out;
    Pipe err;
    if (!out.readEnd || !err.readEnd) {
        run.spawnError = errno;
        return run;
    }
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which must not change until the spawn is done.
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.writeEnd.get(), STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, and takes `program` as a path
    // without searching PATH.
    run.spawnError = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A pipe ends only when every write end is closed; with these still open the loop below would
    // never finish.
    out.writeEnd.reset();
    err.writeEnd.reset();
    if (run.spawnError != 0)
        return run;

    // Both streams at once, so that a helper with much to say on one never waits on the other.
    pollfd streams[2] = {{out.readEnd.get(), POLLIN, 0}, {err.readEnd.get(), POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (::poll(streams, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the
            // read then finds the end.
            if (streams[i].fd >= 0 && streams[i].revents != 0 && !readSome(streams[i].fd, *into[i])) {
                // poll skips negative descriptors, so the other stream keeps its slot.
                streams[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exited = WIFEXITED(status);
    // An exit with 3 gives exited and 3; a kill by SIGKILL gives not exited and 9.
    run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return run;
}

} // namespace kolven::cli
