#pragma once

#include "BoardMemory.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kolven::board {

// Fault switches of the simulated board, set by tests and the control channel.
struct BoardFaults {
    bool silent = false;        // no reply to anything
    int wrongEchoes = 0;        // the next N replies are corrupted (counts down)
    int wrongChecksumRecord = 0; // download record K (1-based) gets a wrong checksum; 0 = never
    int replyDelayMs = 0;       // extra delay before each reply; applied by the transport
};

struct BoardStats {
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t exchanges = 0;     // host bytes that got a reply
    std::uint64_t faultsInjected = 0;
};

// The board side of the line protocol as a state machine: bytes in, bytes out,
// no I/O of its own. 0xFF where a command or an address high byte is expected
// is answered 0x55 and returns to the command state.
class BoardProtocol {
public:
    explicit BoardProtocol(BoardMemory& memory) : m_memory(memory) {}

    // Feeds one byte from the host; returns the reply byte, if the board sends one.
    std::optional<std::uint8_t> receive(std::uint8_t hostByte);

    BoardFaults& faults() { return m_faults; }
    const BoardStats& stats() const { return m_stats; }
    bool inDownloadMode() const { return m_state == State::DownloadCount || m_state == State::DownloadBody; }

    // Resets to the power-up state (waiting for the attention byte).
    void reset();

private:
    enum class State {
        Command,        // expects 0xFF or a command byte
        ReadHigh,       // read mode: expects an address high byte
        ReadLow,
        WriteHigh,      // write mode
        WriteLow,
        WriteData,
        DownloadCount,  // download mode: a record's count (or 0xFF to leave)
        DownloadBody,   // high, low and data bytes of a record
        LimitSwitch,    // a limit-switch command in progress
    };

    std::optional<std::uint8_t> handle(std::uint8_t b);
    std::optional<std::uint8_t> startCommand(std::uint8_t command);
    std::optional<std::uint8_t> limitSwitchByte(std::uint8_t b);

    BoardMemory& m_memory;
    BoardFaults m_faults;
    BoardStats m_stats;
    State m_state = State::Command;
    std::uint8_t m_high = 0;
    std::uint8_t m_low = 0;

    // Download record being received.
    std::vector<std::uint8_t> m_record;
    std::size_t m_recordLength = 0;
    int m_recordNumber = 0;

    // Limit-switch command being served.
    std::uint8_t m_lsCommand = 0;
    std::vector<std::uint8_t> m_lsBytes;
};

} // namespace kolven::board
