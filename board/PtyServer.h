#pragma once

#include "BoardProtocol.h"
#include "ControlInterpreter.h"
#include "ControlSocket.h"
#include "LineOpeners.h"
#include "LineTiming.h"
#include "MachineModel.h"
#include "base/UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace kolven::board {

struct PtyServerConfig {
    int baud = 9600;
    bool timing = true;
    std::string linkPath;
    std::string controlPath;
    bool trace = false;
    int tickMs = 50;
};

// Serves the board on a pseudo-terminal: host bytes go to the protocol, replies
// come back on the line's timing, the machine moves with real time, and the
// control socket is served, all from one poll() loop that sleeps while idle.
class PtyServer final : public LineControl {
public:
    PtyServer(BoardProtocol& protocol, MachineModel& machine, PtyServerConfig config);
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;
    ~PtyServer() override;

    // Opens the pseudo-terminal, the link, the control socket, the timers and
    // the signal descriptor; returns the reason when one of them fails.
    std::optional<std::string> start(ControlInterpreter& interpreter);
    // Serves until SIGINT or SIGTERM arrives.
    void run();
    // Removes the link and the control socket.
    void stop();

    bool plugged() const override { return m_master.valid(); }
    void unplug() override;
    std::optional<std::string> replug() override;
    std::string devicePath() const override { return m_devicePath; }

private:
    using Clock = std::chrono::steady_clock;
    struct Reply {
        Clock::time_point at;
        std::uint8_t value;
        bool sensitive;
    };

    std::optional<std::string> openPty();
    // The host's program closed the line: what a real port's last close resets, reset here.
    void lineReleased();
    void closePty();
    std::optional<std::string> pointLink();
    void announce() const;
    void readLine();
    void sendDue();
    void armReplyTimer();
    void tick();
    // Moves the machine on to `to` (never back).
    void catchUp(Clock::time_point to);
    void trace(char direction, std::uint8_t value, bool sensitive);
    void flushTrace();

    BoardProtocol& m_protocol;
    MachineModel& m_machine;
    PtyServerConfig m_config;
    ControlInterpreter* m_interpreter = nullptr;
    ControlSocket m_control;
    LineTiming m_timing;

    UniqueFd m_master;
    UniqueFd m_slaveHold; // keeps the slave side open so the master never reports a hang-up
    std::string m_devicePath;
    LineOpeners m_openers; // the host's opens and closes of the slave
    UniqueFd m_signals;
    UniqueFd m_tickTimer;
    UniqueFd m_replyTimer;
    bool m_linkMade = false;
    bool m_stopping = false;
    bool m_blocked = false; // the host's input queue is full
    std::deque<Reply> m_replies;
    Clock::time_point m_lastTick; // the machine's time stands here
    std::string m_traceLine;
    int m_traceTokens = 0;
    bool m_traceAged = false; // the trace line has waited one tick
};

} // namespace kolven::board
