/*
 * Runs the board program as a child and talks to it through a pipe for its standard output, a
 * control socket for commands and a file for its standard error. The constructor works in a fixed
 * order: spawn, read the device path, wait for the socket file, create the client. If the pipe,
 * the spawn or the first read fails, the reason stays in m_problem and the device path stays
 * empty. Later calls share m_pid, which is positive until stop() has reaped the child, and
 * m_pending, which carries output already read over to the next line read.
 */
#include "BoardProcess.h"

#include "ChildProcess.h"
#include "TextFiles.h"
#include "TraceLog.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kolven::test {

namespace {
// One deadline of this length covers both the wait for the device line and the wait for the
// socket.
constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kWait = std::chrono::seconds(5);

std::optional<int> exitCode(std::optional<int> status)
{
    if (!status)
        return std::nullopt;
    if (WIFEXITED(*status))
        return WEXITSTATUS(*status);
    // Death by a signal is reported as a shell does: SIGTERM, 15, gives 143.
    return 128 + WTERMSIG(*status);
}
} // namespace

BoardProcess::BoardProcess(std::vector<std::string> arguments)
{
    m_link = m_folder.file("line");
    m_control = m_folder.file("control.sock");
    m_errorFile = m_folder.file("stderr.txt");
    std::vector<std::string> all{"--link", m_link, "--control", m_control};
    all.insert(all.end(), arguments.begin(), arguments.end());

    int outPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        m_problem = std::string("pipe failed: ") + std::strerror(errno);
        return;
    }
    m_stdout.reset(outPipe[0]);
    UniqueFd writeEnd(outPipe[1]);
    int error = 0;
    const std::string program = programPath("KOLVEN_BOARD_PROGRAM", KOLVEN_BOARD_PROGRAM);
    m_pid = child::spawn(program, all, writeEnd.get(), -1, m_errorFile, error);
    // The parent's copy of the write end must go, or a child that dies early would cause no end of
    // file and the read below would wait out its deadline.
    writeEnd.reset();
    if (m_pid < 0) {
        m_problem = "cannot start " + program + ": " + std::strerror(error);
        return;
    }

    // The first line of standard output is the device path.
    const auto deadline = child::Clock::now() + kStartWait;
    auto line = child::readLine(m_stdout.get(), m_pending, deadline);
    if (!line) {
        m_problem = "kolven-board printed no device path";
        return;
    }
    // The control socket exists once the board serves it; wait for it boundedly.
    while (!std::filesystem::exists(m_control) && child::Clock::now() < deadline)
        ::poll(nullptr, 0, 10);
    // Set only after the waits, since started() goes by this field.
    m_device = *line;
    m_client = std::make_unique<ControlClient>(m_control);
}

BoardProcess::~BoardProcess()
{
    m_client.reset();
    // A stop() that timed out leaves m_pid in place, so the kill still has its target.
    if (m_pid > 0 && !stop())
        child::kill(m_pid);
}

std::string BoardProcess::control(const std::string& command)
{
    return m_client ? m_client->ask(command) : "error not connected";
}

std::string BoardProcess::get(const std::string& address)
{
    std::string answer = control("get " + address);
    return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : answer;
}

std::optional<std::string> BoardProcess::nextLine()
{
    if (!m_stdout)
        return std::nullopt;
    return child::readLine(m_stdout.get(), m_pending, child::Clock::now() + kWait);
}

std::vector<std::string> BoardProcess::traceTokens(std::size_t atLeast)
{
    const auto deadline = child::Clock::now() + kWait;
    std::vector<std::string> tokens;
    for (;;) {
        // The whole file is read again each round, so the count covers all tokens since the start.
        tokens = wordsOf(readFile(m_errorFile));
        if (tokens.size() >= atLeast || child::Clock::now() >= deadline)
            return tokens;
        ::poll(nullptr, 0, 10);
    }
}

std::optional<int> BoardProcess::stop()
{
    if (m_pid <= 0)
        return std::nullopt;
    ::kill(m_pid, SIGTERM);
    auto code = exitCode(child::waitFor(m_pid, child::Clock::now() + kWait));
    // Tests for a status, not for a non-zero one: exit code 0 counts too. Once reaped, the pid may
    // be reused by the system, so it must not be signalled again.
    if (code)
        m_pid = -1;
    return code;
}

std::string BoardProcess::errors() const
{
    const std::string written = readFile(m_errorFile);
    return m_problem.empty() ? written : m_problem + "\n" + written;
}

long BoardProcess::cpuMilliseconds() const
{
    const std::string text = readFile("/proc/" + std::to_string(m_pid) + "/stat");
    // The program name in field 2 stands in parentheses and may itself hold spaces or ")", so the
    // fields are counted from the last one.
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skips ") " to field 3, which is why the loop starts at 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    // The times are in clock ticks: at 100 ticks a second, 250 ticks make 2500 ms.
    return (utime + stime) * 1000 / ::sysconf(_SC_CLK_TCK);
}

RunResult runBoard(const std::vector<std::string>& arguments)
{
    return runProgram(programPath("KOLVEN_BOARD_PROGRAM", KOLVEN_BOARD_PROGRAM), arguments, kWait);
}

} // namespace kolven::test
