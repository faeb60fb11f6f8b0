#include "CliTestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace kolven::clitest {

namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waits for the child until `deadline`; kills it when the deadline passes.
int reap(pid_t pid, Clock::time_point deadline)
{
    int status = 0;
    while (true) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0)
            return -1;
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        // The child has closed its output already; its exit follows at once.
        struct pollfd none {};
        ::poll(&none, 0, 5);
    }
}

} // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, std::chrono::seconds limit)
{
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    auto argv = argvOf(program, args);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    RunResult result;
    if (rc != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        result.err = std::string("cannot start ") + program + ": " + std::strerror(rc);
        return result;
    }

    const auto deadline = Clock::now() + limit;
    struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && Clock::now() < deadline) {
        if (::poll(fds, 2, msUntil(deadline)) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    result.status = reap(pid, deadline + std::chrono::seconds(2));
    return result;
}

BoardProcess::BoardProcess(const std::string& folder, const std::vector<std::string>& extraArgs)
{
    m_controlPath = folder + "/board.sock";
    m_tracePath = folder + "/board-trace.txt";
    std::vector<std::string> args = {"--no-timing", "--control", m_controlPath, "--trace"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());

    int outPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string program = KOLVEN_BOARD_PROGRAM;
    auto argv = argvOf(program, args);
    int rc = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    if (rc != 0) {
        ::close(outPipe[0]);
        m_pid = -1;
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
        return;
    }

    // The first line of standard output is the device path.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string line;
    struct pollfd fd = {outPipe[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (::poll(&fd, 1, msUntil(deadline)) <= 0)
            continue;
        char buffer[256];
        ssize_t n = ::read(outPipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(outPipe[0]);
    auto end = line.find('\n');
    if (end == std::string::npos) {
        ADD_FAILURE() << "kolven-board printed no device path";
        return;
    }
    m_device = line.substr(0, end);

    // The control socket exists once the board serves it; wait for it boundedly.
    while (!std::filesystem::exists(m_controlPath) && Clock::now() < deadline) {
        struct pollfd none {};
        ::poll(&none, 0, 10);
    }
}

BoardProcess::~BoardProcess()
{
    stop();
}

std::string BoardProcess::control(const std::string& command)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, m_controlPath.c_str(), sizeof addr.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return "error cannot connect";
    }
    const std::string line = command + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        ::close(fd);
        return "error cannot send";
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    std::string answer;
    struct pollfd p = {fd, POLLIN, 0};
    while (answer.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (::poll(&p, 1, msUntil(deadline)) <= 0)
            continue;
        char buffer[512];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer.substr(0, answer.find('\n'));
}

std::string BoardProcess::get(const std::string& address)
{
    std::string answer = control("get " + address);
    EXPECT_EQ(answer.rfind("ok ", 0), 0u) << address << ": " << answer;
    return answer.size() > 3 ? answer.substr(3) : std::string();
}

std::vector<std::string> BoardProcess::traceTokens(std::size_t atLeast)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    std::vector<std::string> tokens;
    for (;;) {
        tokens.clear();
        std::string text = readFile(m_tracePath);
        std::size_t at = 0;
        while (at < text.size()) {
            auto space = text.find_first_of(" \n", at);
            if (space == std::string::npos)
                space = text.size();
            if (space > at)
                tokens.push_back(text.substr(at, space - at));
            at = space + 1;
        }
        if (tokens.size() >= atLeast || Clock::now() >= deadline)
            return tokens;
        struct pollfd none {};
        ::poll(&none, 0, 10);
    }
}

void BoardProcess::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    reap(m_pid, Clock::now() + std::chrono::seconds(5));
    m_pid = -1;
}

RefusingBoard::RefusingBoard(std::uint16_t address, int refusals) : m_refusals(refusals)
{
    m_protocol.setSensitive([address](std::uint16_t a) { return a == address; });
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        ADD_FAILURE() << "cannot open a pseudo-terminal: " << std::strerror(errno);
        return;
    }
    // Held open and raw, so that nothing is echoed before the host sets the line up.
    m_slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (m_slaveHold < 0 || ::tcgetattr(m_slaveHold, &t) != 0) {
        ADD_FAILURE() << "cannot open " << name << ": " << std::strerror(errno);
        return;
    }
    ::cfmakeraw(&t);
    ::tcsetattr(m_slaveHold, TCSANOW, &t);
    m_device = name;
    m_thread = std::thread([this] { serve(); });
}

RefusingBoard::~RefusingBoard()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_slaveHold >= 0)
        ::close(m_slaveHold);
    if (m_master >= 0)
        ::close(m_master);
}

void RefusingBoard::serve()
{
    while (!m_stop) {
        struct pollfd p = {m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        std::uint8_t in[256];
        ssize_t n = ::read(m_master, in, sizeof in);
        for (ssize_t i = 0; i < n; ++i) {
            auto reply = m_protocol.receive(in[i]);
            if (!reply)
                continue;
            std::uint8_t out = *reply;
            if (m_protocol.lastHostByteSensitive() && m_refusals > 0) {
                --m_refusals;
                out ^= 0x5A;
            }
            [[maybe_unused]] auto written = ::write(m_master, &out, 1);
        }
    }
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kolven-cli-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace kolven::clitest
