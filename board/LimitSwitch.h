#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kolven::board {

// The board's limit-switch function: a resolver position divided into
// `scaleFactor` steps, an offset, and sixteen output channels that switch at
// programmed positions. No I/O; the protocol and the machine drive it.
class LimitSwitch {
public:
    static constexpr int kChannels = 16;
    static constexpr int kConfigEntries = 24;
    static constexpr int kUploadEntries = 19;

    struct Channel {
        enum class Kind : std::uint8_t { Cleared, Setpoint, PulseTrain };
        Kind kind = Kind::Cleared;
        std::uint16_t on = 0;  // setpoint: on position; pulse train: start position
        std::uint16_t off = 0; // setpoint: off position
        std::uint8_t onDivisions = 0;
        std::uint8_t offDivisions = 0;
    };

    struct Recall {
        std::uint8_t state;
        std::uint16_t position;
    };

    LimitSwitch();

    // Raw resolver count 0..scaleFactor-1 as the shaft stands.
    void setRevolution(double fraction);
    void setRawPosition(std::uint16_t raw);
    std::uint16_t rawPosition() const { return m_raw; }
    // Position after the offset: (raw - offset) mod scaleFactor.
    std::uint16_t position() const;
    std::uint16_t scaleFactor() const { return m_scale; }
    // A scale factor of 0 is kept as 1 so positions stay defined.
    void setScaleFactor(std::uint16_t scale);
    std::uint16_t offset() const { return m_offset; }
    void setOffset(std::uint16_t offset);
    std::uint16_t rpm() const { return m_rpm; }
    void setRpm(std::uint16_t rpm) { m_rpm = rpm; }

    // Value of a value-read command byte (0x18 scale, 0x28 offset, 0x48 position, 0x58 speed).
    std::optional<std::uint16_t> readValue(std::uint8_t command) const;
    // A value-write command byte (0x1A scale, 0x2A offset); false for any other.
    bool writeValue(std::uint8_t command, std::uint16_t value);
    // A channel write (0x1B setpoint or clear, 0x2B pulse train) with its six bytes.
    // False when the channel does not exist or the command is not a channel write.
    bool writeChannel(std::uint8_t command, const std::array<std::uint8_t, 6>& bytes);
    // Configuration block k (0..3) of six entries.
    void writeBlock(int block, const std::array<std::uint8_t, 6>& bytes);
    // Configuration entry i (0..23); 0 outside.
    std::uint8_t configEntry(int index) const;
    // State and position of a channel; empty for a channel that does not exist.
    std::optional<Recall> recall(std::uint8_t channel) const;

    const Channel& channel(int index) const { return m_channels[static_cast<std::size_t>(index)]; }
    void setChannel(int index, const Channel& channel) { m_channels[static_cast<std::size_t>(index)] = channel; }
    // True once the host has written the channel (set, pulse train or clear).
    bool hostProgrammed(int index) const { return m_hostProgrammed[static_cast<std::size_t>(index)]; }
    // Sets a channel from the machine's set-up unless the host has programmed it.
    void seedChannel(int index, const Channel& channel);

    // The channels, what the host programmed and the configuration table as bytes
    // (kProgrammingSize of them), to keep them beside the memory between runs.
    static constexpr std::size_t kProgrammingSize = kChannels * 8 + kConfigEntries;
    std::array<std::uint8_t, kProgrammingSize> programming() const;
    // False (and nothing changed) when the bytes hold no valid channel.
    bool restoreProgramming(const std::array<std::uint8_t, kProgrammingSize>& bytes);
    // Output of one channel at the current position.
    bool output(int index) const;
    // All sixteen outputs as a word, channel 0 in bit 0.
    std::uint16_t outputs() const;

    // After a write the board reports busy to this many ready queries.
    void setBusyQueries(int count) { m_busyQueries = count; }
    void startBusy() { m_busyLeft = m_busyQueries; }
    // Answers one ready query: true when the last write has been applied.
    bool queryReady();

private:
    std::uint16_t m_raw = 0;
    std::uint16_t m_scale = 360;
    std::uint16_t m_offset = 0;
    std::uint16_t m_rpm = 0;
    std::array<Channel, kChannels> m_channels{};
    std::array<bool, kChannels> m_hostProgrammed{};
    std::array<std::uint8_t, kConfigEntries> m_config{};
    int m_busyQueries = 0;
    int m_busyLeft = 0;
};

} // namespace kolven::board
