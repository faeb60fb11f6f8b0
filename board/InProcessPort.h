#pragma once

#include "BoardProtocol.h"

#include "link/Clock.h"
#include "link/SerialPort.h"

#include <deque>
#include <string>
#include <vector>

namespace kolven::board {

// One byte that crossed the in-process line.
struct LoggedByte {
    char direction; // '>' host to board, '<' board to host
    std::uint8_t value;
};

// A SerialPort wired straight to a BoardProtocol, for unit tests. Replies
// arrive after the protocol's reply delay on the given clock (use a FakeClock),
// so time-outs run without real waiting. Every byte is logged both ways.
class InProcessPort final : public SerialPort {
public:
    InProcessPort(BoardProtocol& board, Clock& clock) : m_board(board), m_clock(clock) {}

    void setPortNumber(int number) override { m_port = number; }
    int portNumber() const override { return m_port; }
    void setSettings(const std::string& settings) override { m_settings = settings; }
    std::string settings() const override { return m_settings; }

    std::optional<PortError> open() override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Discards the replies already received; those still on their way arrive later, as on a real line.
    void flushInput() override;
    int bytesWaiting() override;
    bool writeByte(std::uint8_t value) override;
    std::optional<std::uint8_t> readByte(const Deadline& deadline) override;

    // Makes the next open() fail with this error (once).
    void failNextOpen(PortError error) { m_openError = std::move(error); }
    // Pulls the cable: the port reports a hang-up at the next access.
    void unplug() { m_unplugged = true; }

    const std::vector<LoggedByte>& log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    // The log as text, each host byte followed by its reply, if any: ">FF <55 >01 <55".
    std::string logText() const;

private:
    struct Pending {
        std::uint8_t value;
        TimePoint at;
    };

    BoardProtocol& m_board;
    Clock& m_clock;
    int m_port = 1;
    std::string m_settings = "9600,n,8,1";
    bool m_open = false;
    bool m_unplugged = false;
    std::optional<PortError> m_openError;
    std::deque<Pending> m_pending;
    std::vector<LoggedByte> m_log;
};

} // namespace kolven::board
