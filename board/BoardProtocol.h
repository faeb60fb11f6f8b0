#pragma once

#include "BoardMemory.h"
#include "BoardProgram.h"
#include "LimitSwitch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kolven::board {

// Fault switches of the simulated board, set by tests and the control channel.
struct BoardFaults {
    bool silent = false;         // no reply to anything; input is ignored
    int silentFrom = 0;          // silent from host byte K from now on (1-based, counts down); 0 = not armed
    int wrongEchoes = 0;         // the next N replies are corrupted (counts down)
    int wrongEchoesFrom = 0;     // ... beginning with reply K from now (0 or 1: the next; counts down)
    int wrongChecksumRecord = 0; // download record K (1-based) gets a wrong checksum; 0 = never
    int replyDelayMs = 0;        // extra delay before each reply; applied by the transport
    int holdReplyAt = 0;         // reply K from now (1-based) alone is held holdReplyMs longer; 0 = none (counts down)
    int holdReplyMs = 0;
    int refusedAddress = 0; // the next `refusals` data bytes written to this byte are not stored; their echo is wrong
    int refusals = 0;
};

struct BoardStats {
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t exchanges = 0; // host bytes that got a reply
    std::uint64_t faultsInjected = 0;
};

// The board side of the line protocol as a state machine: bytes in, bytes out,
// no I/O of its own. 0xFF where a command or an address high byte is expected
// is answered 0x55 and returns to the command state.
class BoardProtocol {
public:
    explicit BoardProtocol(BoardMemory& memory) : m_memory(memory) {}

    BoardMemory& memory() { return m_memory; }
    // The program behind the board (none: reads answer the memory as it stands).
    void setProgram(BoardProgram* program) { m_program = program; }

    // Feeds one byte from the host; returns the reply byte, if the board sends one.
    std::optional<std::uint8_t> receive(std::uint8_t hostByte);

    BoardFaults& faults() { return m_faults; }
    // The extra delay the transport gives the reply to the last host byte.
    int lastReplyDelayMs() const { return m_lastReplyDelayMs; }
    const BoardStats& stats() const { return m_stats; }
    bool inDownloadMode() const { return m_state == State::DownloadCount || m_state == State::DownloadBody; }
    // Download records received since the last 0x03 command.
    int downloadRecords() const { return m_recordNumber; }

    // The limit-switch function the limit-switch commands talk to.
    LimitSwitch& limitSwitch() { return m_limitSwitch; }
    const LimitSwitch& limitSwitch() const { return m_limitSwitch; }

    // Addresses whose data bytes must not be shown in a line trace.
    void setSensitive(std::function<bool(std::uint16_t address)> sensitive) { m_sensitive = std::move(sensitive); }
    // True when the last host byte was such a data byte (a write's data and its echo).
    bool lastHostByteSensitive() const { return m_lastHostSensitive; }
    // True when the reply to the last host byte was such a data byte.
    bool lastReplySensitive() const { return m_lastReplySensitive; }

    // Resets to the power-up state (waiting for the attention byte); a download in
    // progress is abandoned and the board leaves program mode.
    void reset();

private:
    enum class State {
        Command,  // expects 0xFF or a command byte
        ReadHigh, // read mode: expects an address high byte
        ReadLow,
        WriteHigh, // write mode
        WriteLow,
        WriteData,
        DownloadCount, // download mode: a record's count (or 0xFF to leave)
        DownloadBody,  // high, low and data bytes of a record
        LsData,        // limit-switch command: data bytes, each answered 0x55
        LsReplies,     // limit-switch command: each host byte fetches the next reply
        LsReadyStatus, // ready query: the next byte fetches the status
        LsReadyTrailer,
    };

    std::optional<std::uint8_t> handle(std::uint8_t b);
    std::optional<std::uint8_t> startCommand(std::uint8_t command);
    std::optional<std::uint8_t> downloadByte(std::uint8_t b);
    std::optional<std::uint8_t> limitSwitchData(std::uint8_t b);
    void finishLimitSwitchData();
    std::uint8_t readByte(std::uint16_t address);
    void setDownloadMode(bool on);
    bool sensitive(std::uint16_t address) const { return m_sensitive && m_sensitive(address); }

    BoardMemory& m_memory;
    BoardProgram* m_program = nullptr;
    LimitSwitch m_limitSwitch;
    BoardFaults m_faults;
    int m_lastReplyDelayMs = 0;
    BoardStats m_stats;
    State m_state = State::Command;
    std::uint8_t m_high = 0;
    std::uint8_t m_low = 0;
    std::function<bool(std::uint16_t)> m_sensitive;
    bool m_lastHostSensitive = false;
    bool m_lastReplySensitive = false;

    // Download record being received.
    std::vector<std::uint8_t> m_record;
    std::size_t m_recordLength = 0;
    int m_recordNumber = 0;

    // Limit-switch command being served.
    std::uint8_t m_lsCommand = 0;
    std::size_t m_lsNeed = 0;
    std::vector<std::uint8_t> m_lsBytes;
    std::vector<std::uint8_t> m_lsReplies;
    std::size_t m_lsNext = 0;
};

} // namespace kolven::board
