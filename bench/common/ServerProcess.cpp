/*
 * Runs a child process with its standard output on a pipe, takes the first line as the path and
 * ends the child on destruction. The constructor either leaves a started child and a path that is
 * not empty, or throws.
 */
#include "ServerProcess.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace kolven::bench {

ServerProcess::ServerProcess(const std::string& program, std::vector<std::string> args)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    // Owned from here on, so that both ends are closed when the constructor throws.
    UniqueFd readEnd(out[0]);
    UniqueFd writeEnd(out[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a writing end, the read below would not see the end of the output
    // if the child exits early.
    writeEnd.reset();
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    m_out = std::move(readEnd);
    char c = 0;
    pollfd p{m_out.get(), POLLIN, 0};
    // Reads byte by byte up to the line break; 5 s without output or the end of the output stops
    // it too.
    while (::poll(&p, 1, 5000) == 1 && ::read(m_out.get(), &c, 1) == 1 && c != '\n')
        m_path += c;
    // The destructor does not run when the constructor throws, so the child is ended and reaped
    // here.
    if (m_path.empty()) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        throw std::runtime_error(program + " printed no pty path");
    }
}

ServerProcess::~ServerProcess()
{
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

double cpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

} // namespace kolven::bench
