#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace integration {

// A folder under /tmp, removed with its content at the end.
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

// One connection to the board's control socket.
class ControlClient {
public:
    explicit ControlClient(const std::string& path);
    ~ControlClient();
    ControlClient(const ControlClient&) = delete;
    ControlClient& operator=(const ControlClient&) = delete;
    bool connected() const { return m_fd >= 0; }
    // Sends one command and returns its answer line ("error timeout" after 5 s).
    std::string ask(const std::string& command);

private:
    int m_fd = -1;
    std::string m_buffer;
};

// kolven-board started as a child process with a link and a control socket in
// a temporary folder; stopped by SIGTERM to its own pid.
class BoardProcess {
public:
    explicit BoardProcess(std::vector<std::string> arguments = {});
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    // The device path of the ready line; empty when the program did not start within 5 s.
    const std::string& device() const { return m_device; }
    const std::string& linkPath() const { return m_link; }
    const std::string& controlPath() const { return m_control; }
    pid_t pid() const { return m_pid; }
    std::string ask(const std::string& command) { return m_client->ask(command); }
    // The next line the program writes to standard output (5 s at most).
    std::optional<std::string> nextLine();
    // SIGTERM, then waits up to 5 s; the exit status, or empty if it did not end.
    std::optional<int> stop();
    // What the program wrote to standard error so far.
    std::string errors() const;

private:
    TempFolder m_folder;
    std::string m_link;
    std::string m_control;
    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_pending;
    std::string m_device;
    ControlClient* m_client = nullptr;
};

// Runs the program to its end with these arguments; exit status and standard output.
struct RunResult {
    int status = -1;
    std::string output;
};
RunResult runBoard(const std::vector<std::string>& arguments);

// Milliseconds of CPU time (user + system) the process has used.
long cpuMilliseconds(pid_t pid);

} // namespace integration
