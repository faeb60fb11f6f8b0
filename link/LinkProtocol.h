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
    LimitSwitch = 4,
};

} // namespace kolven
