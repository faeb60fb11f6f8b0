#pragma once

#include <cstdint>

// The host's vocabulary of the byte protocol. The board simulator keeps its own
// copy on purpose, so that the wire tests catch a wrong byte on either side.
namespace kolven::protocol {

// Sent where a command is expected, the attention byte is answered with kAck and
// puts the board back to its command state.
constexpr std::uint8_t kAttention = 0xFF;
// The board's acknowledgement of the attention byte and of a mode command.
constexpr std::uint8_t kAck = 0x55;

// Mode commands and the modes they select.
constexpr std::uint8_t kReadCommand = 0x01;
constexpr std::uint8_t kWriteCommand = 0x02;

// Limit-switch value reads: each answers a low and a high byte, each fetched with kAck.
constexpr std::uint8_t kLimitSwitchScaleFactor = 0x18;
constexpr std::uint8_t kLimitSwitchOffset = 0x28;
constexpr std::uint8_t kLimitSwitchPosition = 0x48;
constexpr std::uint8_t kLimitSwitchRpm = 0x58;

// Limit-switch programming. A value write sends a low and a high byte, a channel
// write or configuration block six bytes, each answered with kAck; the board then
// answers the ready query until it has applied them.
constexpr std::uint8_t kLimitSwitchWriteScaleFactor = 0x1A;
constexpr std::uint8_t kLimitSwitchWriteOffset = 0x2A;
constexpr std::uint8_t kLimitSwitchSetpoint = 0x1B; // also clears a channel
constexpr std::uint8_t kLimitSwitchPulseTrain = 0x2B;
constexpr std::uint8_t kLimitSwitchConfigBlocks[4] = {0x3B, 0x4B, 0x5B, 0x6B};
// The configuration upload: each kAck fetches one entry of the table.
constexpr std::uint8_t kLimitSwitchConfigUpload = 0x0C;
constexpr int kLimitSwitchConfigEntries = 19;
// The channel recall: the channel number, then kAck fetches state, position low, position high.
constexpr std::uint8_t kLimitSwitchRecall = 0x09;
// The ready query: answered kAck; a kAck after it is answered kLimitSwitchReady once the
// board has applied the last write (one more kAck ends the query).
constexpr std::uint8_t kLimitSwitchReadyQuery = 0x38;
constexpr std::uint8_t kLimitSwitchReady = 0x00;

// What an exchange of one byte gives when no reply came (a byte is 0..255).
constexpr std::int16_t kNoReply = 9999;
// What a limit-switch value read gives when it fails.
inline constexpr const char* kFailedValue = "-9999";

} // namespace kolven::protocol

namespace kolven {

// The mode the board is in as far as the link knows; None after a fault or a
// refusal, when the next access starts with a handshake.
enum class LinkMode : std::int16_t {
    None = 0,
    Read = 1,
    Write = 2,
    LimitSwitchChannel = 3,
    LimitSwitch = 4, // value reads
    LimitSwitchValueWrite = 5,
    LimitSwitchRecall = 6,
    LimitSwitchConfigBlock = 7,
    LimitSwitchConfigUpload = 8,
};

} // namespace kolven
