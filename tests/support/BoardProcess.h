#pragma once

#include "ControlClient.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "base/UniqueFd.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kolven::test {

// kolven-board started as a child process in a temporary folder of its own, with
// "--link <folder>/line --control <folder>/control.sock" before `arguments`; its
// standard error (the byte trace with --trace) goes to a file. Stopped by SIGTERM
// to its own pid, killed if it does not end.
class BoardProcess {
public:
    explicit BoardProcess(std::vector<std::string> arguments = {});
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    // Whether the program announced its line and serves its control socket.
    bool started() const { return !m_device.empty(); }
    // The device path of the ready line; empty when the program did not start within 10 s.
    const std::string& device() const { return m_device; }
    const std::string& linkPath() const { return m_link; }
    const std::string& controlPath() const { return m_control; }

    // Sends one control command and returns its answer line ("ok ...", "error ...";
    // "error timeout" after 5 s).
    std::string control(const std::string& command);
    // The value at an address as the board holds it, or the whole answer when it is no "ok".
    std::string get(const std::string& address);
    // The next line the program writes to standard output (5 s at most).
    std::optional<std::string> nextLine();
    // The trace tokens written so far (">FF", "<55", ...), waiting until `atLeast`
    // have arrived or 5 s have passed.
    std::vector<std::string> traceTokens(std::size_t atLeast = 0);
    // SIGTERM, then waits up to 5 s; the exit status, or empty if it did not end.
    std::optional<int> stop();
    // Why the program did not start, if so, then what it wrote to standard error so far.
    std::string errors() const;
    // Milliseconds of CPU time (user + system) the program has used.
    long cpuMilliseconds() const;

private:
    TempFolder m_folder;
    std::string m_link;
    std::string m_control;
    std::string m_errorFile;
    std::string m_problem;
    pid_t m_pid = -1;
    UniqueFd m_stdout;
    std::string m_pending;
    std::unique_ptr<ControlClient> m_client;
    std::string m_device;
};

// Runs kolven-board to its end with these arguments (5 s at most).
RunResult runBoard(const std::vector<std::string>& arguments);

} // namespace kolven::test
