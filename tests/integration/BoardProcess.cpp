/*
 * Starts the board program as a child process and talks to it over two channels: a pipe from its
 * standard output and a Unix socket for commands. Both are read through one line reader that keeps
 * surplus bytes in a buffer owned by the caller. A BoardProcess waits for the child's first output
 * line before it connects its control client, so that line serves as the start signal. Line reads
 * and waits for a normal exit have deadlines, so a silent child makes a test fail instead of
 * hanging it.
 */
#include "BoardProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so that the child inherits the test's environment.
extern char** environ;

namespace integration {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(5);

// Clamped at 0 because poll() takes a negative timeout as "wait for ever"; once the deadline has
// passed, poll() just looks and returns.
int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads from `fd` into `buffer` until it holds a line or the deadline passes.
std::optional<std::string> readLine(int fd, std::string& buffer, Clock::time_point deadline)
{
    for (;;) {
        // The buffer is searched before polling, since one read can bring several lines. With
        // "a\nb\n" this call returns "a", and the next returns "b" without touching the
        // descriptor.
        auto newline = buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            return line;
        }
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, remainingMs(deadline));
        // A signal only interrupts the wait; the next round polls for the time still left, not for
        // a fresh period.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[512];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // At end of file or on an error, text without a line end stays in the buffer and is not
        // returned as a line.
        if (n <= 0)
            return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// Waits for the child to end, at most until the deadline; its wait status.
std::optional<int> waitFor(pid_t pid, Clock::time_point deadline)
{
    int status = 0;
    // A pidfd becomes readable when the process ends, so poll() can sleep until exactly then or
    // until the deadline.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        while (::poll(&p, 1, remainingMs(deadline)) < 0 && errno == EINTR) {
        }
        ::close(pidfd);
        // WNOHANG keeps this from blocking after a timeout: a child still running gives 0 and so
        // an empty result, while an ended one is reaped here.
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

// Follows the shell's convention for a child ended by a signal: SIGTERM, 15, gives 143, which
// cannot be mistaken for a clean 0.
std::optional<int> exitCode(std::optional<int> status)
{
    if (!status)
        return std::nullopt;
    if (WIFEXITED(*status))
        return WEXITSTATUS(*status);
    return 128 + WTERMSIG(*status);
}

pid_t spawn(const std::vector<std::string>& arguments, int& stdoutRead, const std::string& errorFile)
{
    int pipeFds[2];
    // Close-on-exec keeps the original pipe ends out of the child; the duplicate made on
    // descriptor 1 does not inherit the flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> all{KOLVEN_BOARD_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `all`, which must therefore stay unchanged until the
    // spawn is done.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (::posix_spawn(&pid, KOLVEN_BOARD_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent has closed its write end above; while it was open, a reader would never see end
    // of file after the child exits.
    stdoutRead = pipeFds[0];
    return pid;
}
} // namespace

TempFolder::TempFolder()
{
    // mkdtemp() writes the chosen name over the X's, so this must be a writable array. If it
    // fails, m_path stays empty and the destructor removes nothing.
    char name[] = "/tmp/kolven-it-XXXXXX";
    if (::mkdtemp(name))
        m_path = name;
}

TempFolder::~TempFolder()
{
    if (!m_path.empty()) {
        std::string command = "rm -rf '" + m_path + "'";
        [[maybe_unused]] int rc = std::system(command.c_str());
    }
}

ControlClient::ControlClient(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ControlClient::~ControlClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string ControlClient::ask(const std::string& command)
{
    if (m_fd < 0)
        return "error not connected";
    std::string line = command + "\n";
    // MSG_NOSIGNAL turns a connection closed by the board into an error return; otherwise SIGPIPE
    // would end the whole test program.
    if (::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return "error send";
    auto answer = readLine(m_fd, m_buffer, Clock::now() + kWait);
    return answer ? *answer : "error timeout";
}

BoardProcess::BoardProcess(std::vector<std::string> arguments)
{
    m_link = m_folder.file("line");
    m_control = m_folder.file("control.sock");
    std::vector<std::string> all{"--link", m_link, "--control", m_control};
    all.insert(all.end(), arguments.begin(), arguments.end());
    m_pid = spawn(all, m_stdout, m_folder.file("stderr.txt"));
    if (m_pid < 0)
        return;
    if (auto line = nextLine())
        m_device = *line;
    m_client = new ControlClient(m_control);
}

// The client goes first, then the child is asked to end and killed only if it does not. The
// temporary folder is a member, so it is removed after this body, when the child no longer uses
// it.
BoardProcess::~BoardProcess()
{
    delete m_client;
    if (m_pid > 0 && !stop()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_stdout >= 0)
        ::close(m_stdout);
}

std::optional<std::string> BoardProcess::nextLine()
{
    return readLine(m_stdout, m_pending, Clock::now() + kWait);
}

std::optional<int> BoardProcess::stop()
{
    if (m_pid <= 0)
        return std::nullopt;
    ::kill(m_pid, SIGTERM);
    auto code = exitCode(waitFor(m_pid, Clock::now() + kWait));
    // Forgetting the pid once it is reaped makes a second stop() return empty and keeps signals
    // from a process that has since been given the same number.
    if (code)
        m_pid = -1;
    return code;
}

std::string BoardProcess::errors() const
{
    std::ifstream in(m_folder.file("stderr.txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runBoard(const std::vector<std::string>& arguments)
{
    RunResult result;
    int out = -1;
    pid_t pid = spawn(arguments, out, "/dev/null");
    if (pid < 0)
        return result;
    // One deadline covers both the output and the exit, so the 5 s are not granted twice. The
    // output is read to its end first, which also keeps a full pipe from blocking the child.
    auto deadline = Clock::now() + kWait;
    std::string buffer;
    while (auto line = readLine(out, buffer, deadline))
        result.output += *line + "\n";
    ::close(out);
    auto code = exitCode(waitFor(pid, deadline));
    if (!code) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    result.status = code.value_or(-1);
    return result;
}

long cpuMilliseconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the program name in brackets and may itself hold blanks or brackets, so
    // counting starts after the last ')'. The next field is number 3, which is why the loop begins
    // there.
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    // The fields count clock ticks: at 100 ticks per second, 7 ticks are 70 ms, and smaller
    // differences do not show.
    return (utime + stime) * 1000 / ::sysconf(_SC_CLK_TCK);
}

} // namespace integration
