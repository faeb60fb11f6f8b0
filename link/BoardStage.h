#pragma once

#include <cstdint>
#include <optional>

namespace kolven {

// Where the board stands in a register read or write, worked out from the bytes
// the host has sent: the board acts on every byte it receives, whatever reply
// then reaches the host, so a late or spoiled reply leaves this model right.
// Unknown when the host cannot tell: before the first answered attention byte,
// after a command other than read or write mode, after a reply the model does not
// explain.
class BoardStage {
public:
    enum class Stage {
        Unknown,
        Command,   // expects 0xFF or a mode command
        ReadHigh,  // read mode: expects an address high byte (0xFF leaves the mode)
        ReadLow,   // expects the low byte; answers with the data byte
        WriteHigh, // write mode: expects an address high byte (0xFF leaves the mode)
        WriteLow,  // expects the low byte
        WriteData, // stores the next byte, whatever it is, at address()
    };

    // What the board answers to a byte: this byte, or any byte (a data byte, or an unknown stage).
    struct Reply {
        bool known = false;
        std::uint8_t value = 0;
        bool matches(std::uint8_t got) const { return !known || got == value; }
    };

    Stage stage() const { return m_stage; }
    // The address high byte taken in ReadLow, WriteLow and WriteData.
    std::uint8_t high() const { return m_high; }
    // WriteData: the address where the next byte is stored.
    std::uint16_t address() const { return static_cast<std::uint16_t>(m_high * 256 + m_low); }

    // The board takes `b`; returns the reply it sends.
    Reply take(std::uint8_t b);
    // The reply to the byte just taken came in time and was `got`, where `expected`
    // was foreseen: an answer the model does not explain makes the stage unknown.
    void replied(Stage before, std::uint8_t sent, const Reply& expected, std::uint8_t got);

    void set(Stage stage) { m_stage = stage; }
    void forget() { m_stage = Stage::Unknown; }

private:
    Stage m_stage = Stage::Unknown;
    std::uint8_t m_high = 0;
    std::uint8_t m_low = 0;
};

} // namespace kolven
