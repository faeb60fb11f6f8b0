#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace kolven::clitest {

// What a finished program left behind.
struct RunResult {
    int status = -1; // exit status; -1 when it did not end by itself in time
    std::string out;
    std::string err;
};

// Runs `program` with `args`, collecting its output, and kills it when it has not
// ended within `limit`.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     std::chrono::seconds limit = std::chrono::seconds(30));

// kolven-board on a pty, with its control socket and its byte trace.
class BoardProcess {
public:
    BoardProcess(const std::string& folder, const std::vector<std::string>& extraArgs = {});
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    bool started() const { return !m_device.empty(); }
    const std::string& device() const { return m_device; }
    // Sends one control command and returns its answer line ("ok ...", "error ...").
    std::string control(const std::string& command);
    // The value at an address as the board holds it (fails the test on an error answer).
    std::string get(const std::string& address);
    // The trace lines written so far (">FF <55" each), waiting until `expected`
    // tokens have arrived or a deadline passes.
    std::vector<std::string> traceTokens(std::size_t atLeast = 0);
    // Stops the program through its own process id and waits for it.
    void stop();

private:
    pid_t m_pid = -1;
    std::string m_device;
    std::string m_controlPath;
    std::string m_tracePath;
};

// A board in the test process on a pty of its own that garbles the echo of the
// first `refusals` data bytes written to byte address `address`, as a board whose
// memory refuses a write does. Everything else it answers as the board does.
class RefusingBoard {
public:
    RefusingBoard(std::uint16_t address, int refusals);
    ~RefusingBoard();
    RefusingBoard(const RefusingBoard&) = delete;
    RefusingBoard& operator=(const RefusingBoard&) = delete;

    const std::string& device() const { return m_device; }
    // Garbled echoes still to come.
    int refusalsLeft() const { return m_refusals.load(); }

private:
    void serve();

    board::BoardMemory m_memory;
    board::BoardProtocol m_protocol{m_memory};
    std::atomic<int> m_refusals;
    std::atomic<bool> m_stop{false};
    int m_master = -1;
    int m_slaveHold = -1;
    std::string m_device;
    std::thread m_thread;
};

// A temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
// The lines of a text, split at LF (a CR before it is dropped).
std::vector<std::string> linesOf(const std::string& text);

} // namespace kolven::clitest
