/*
 * Turns a shaft position into sixteen switched outputs. The machine sets the raw count, position()
 * takes the offset from it, and output() compares the result with a channel's programming.
 * Channels come from two sides: writeChannel() marks a channel as the host's, and seedChannel()
 * then leaves it alone. The raw count stays below the scale factor and the scale factor is never
 * 0, which the modulo arithmetic relies on.
 */
#include "LimitSwitch.h"

#include <cmath>

namespace kolven::board {

namespace {
constexpr std::uint8_t kReadScale = 0x18;
constexpr std::uint8_t kReadOffset = 0x28;
constexpr std::uint8_t kReadPosition = 0x48;
constexpr std::uint8_t kReadSpeed = 0x58;
constexpr std::uint8_t kWriteScale = 0x1A;
constexpr std::uint8_t kWriteOffset = 0x2A;
constexpr std::uint8_t kWriteSetpoint = 0x1B;
constexpr std::uint8_t kWritePulseTrain = 0x2B;

std::uint16_t word(std::uint8_t low, std::uint8_t high)
{
    return static_cast<std::uint16_t>(low | (high << 8));
}
} // namespace

LimitSwitch::LimitSwitch()
{
    // The board's own configuration as delivered: 16 channels, scale 360.
    m_config[0] = 16;
    m_config[1] = 1;
}

void LimitSwitch::setRevolution(double fraction)
{
    // Taking the floor off also handles negative turns: -0.25 becomes 0.75, which is count 270 at
    // scale 360. A tiny negative fraction can round to exactly 1.0, hence the limit below.
    double f = fraction - std::floor(fraction);
    auto raw = static_cast<unsigned>(f * m_scale);
    if (raw >= m_scale)
        raw = m_scale - 1u;
    m_raw = static_cast<std::uint16_t>(raw);
}

void LimitSwitch::setRawPosition(std::uint16_t raw)
{
    m_raw = static_cast<std::uint16_t>(raw % m_scale);
}

std::uint16_t LimitSwitch::position() const
{
    // Adding the scale before subtracting keeps the sum from going negative: raw 10, offset 350
    // and scale 360 give 20. The offset is reduced here because setOffset() stores it as it comes.
    return static_cast<std::uint16_t>((m_raw + m_scale - m_offset % m_scale) % m_scale);
}

void LimitSwitch::setScaleFactor(std::uint16_t scale)
{
    m_scale = scale == 0 ? 1 : scale;
    // Brings the raw count back into range when the scale shrinks; the channels' programmed
    // positions are left as they are.
    m_raw = static_cast<std::uint16_t>(m_raw % m_scale);
}

void LimitSwitch::setOffset(std::uint16_t offset)
{
    m_offset = offset;
}

std::optional<std::uint16_t> LimitSwitch::readValue(std::uint8_t command) const
{
    switch (command) {
    case kReadScale:
        return m_scale;
    case kReadOffset:
        return m_offset;
    case kReadPosition:
        return position();
    case kReadSpeed:
        return m_rpm;
    default:
        return std::nullopt;
    }
}

bool LimitSwitch::writeValue(std::uint8_t command, std::uint16_t value)
{
    if (command == kWriteScale)
        setScaleFactor(value);
    else if (command == kWriteOffset)
        setOffset(value);
    else
        return false;
    return true;
}

bool LimitSwitch::writeChannel(std::uint8_t command, const std::array<std::uint8_t, 6>& b)
{
    if (b[0] >= kChannels)
        return false;
    // Starts as a cleared channel, so a setpoint command with a last byte of 0 stores just that. A
    // clear also counts as programmed by the host and keeps later seeds out.
    Channel c;
    if (command == kWriteSetpoint) {
        // The last byte is 1 for a setpoint and 0 for a clear.
        if (b[5] != 0) {
            c.kind = Channel::Kind::Setpoint;
            c.on = word(b[1], b[2]);
            c.off = word(b[3], b[4]);
        }
    } else if (command == kWritePulseTrain) {
        c.kind = Channel::Kind::PulseTrain;
        c.on = word(b[1], b[2]);
        c.onDivisions = b[3];
        c.offDivisions = b[4];
    } else {
        return false;
    }
    m_channels[b[0]] = c;
    m_hostProgrammed[b[0]] = true;
    return true;
}

void LimitSwitch::seedChannel(int index, const Channel& channel)
{
    if (index < 0 || index >= kChannels || m_hostProgrammed[static_cast<std::size_t>(index)])
        return;
    m_channels[static_cast<std::size_t>(index)] = channel;
}

// Eight bytes a channel (kind, on low and high, off low and high, on and off
// divisions, programmed by the host), then the configuration table.
std::array<std::uint8_t, LimitSwitch::kProgrammingSize> LimitSwitch::programming() const
{
    std::array<std::uint8_t, kProgrammingSize> out{};
    auto* p = out.data();
    for (int i = 0; i < kChannels; ++i) {
        const auto& c = m_channels[static_cast<std::size_t>(i)];
        *p++ = static_cast<std::uint8_t>(c.kind);
        *p++ = static_cast<std::uint8_t>(c.on & 0xFF);
        *p++ = static_cast<std::uint8_t>(c.on >> 8);
        *p++ = static_cast<std::uint8_t>(c.off & 0xFF);
        *p++ = static_cast<std::uint8_t>(c.off >> 8);
        *p++ = c.onDivisions;
        *p++ = c.offDivisions;
        *p++ = m_hostProgrammed[static_cast<std::size_t>(i)] ? 1 : 0;
    }
    for (auto entry : m_config)
        *p++ = entry;
    return out;
}

bool LimitSwitch::restoreProgramming(const std::array<std::uint8_t, kProgrammingSize>& bytes)
{
    // Everything is read into local arrays first, so that a bad kind or host mark in a late
    // channel leaves the current programming untouched.
    std::array<Channel, kChannels> channels{};
    std::array<bool, kChannels> programmed{};
    const auto* p = bytes.data();
    for (std::size_t i = 0; i < channels.size(); ++i, p += 8) {
        if (p[0] > static_cast<std::uint8_t>(Channel::Kind::PulseTrain) || p[7] > 1)
            return false;
        channels[i] = {static_cast<Channel::Kind>(p[0]), word(p[1], p[2]), word(p[3], p[4]), p[5], p[6]};
        programmed[i] = p[7] == 1;
    }
    m_channels = channels;
    m_hostProgrammed = programmed;
    for (auto& entry : m_config)
        entry = *p++;
    return true;
}

void LimitSwitch::writeBlock(int block, const std::array<std::uint8_t, 6>& bytes)
{
    if (block < 0 || block > 3)
        return;
    // Block 3 fills entries 18 to 23, the end of the table.
    for (int i = 0; i < 6; ++i)
        m_config[static_cast<std::size_t>(block * 6 + i)] = bytes[static_cast<std::size_t>(i)];
}

std::uint8_t LimitSwitch::configEntry(int index) const
{
    if (index < 0 || index >= kConfigEntries)
        return 0;
    return m_config[static_cast<std::size_t>(index)];
}

std::optional<LimitSwitch::Recall> LimitSwitch::recall(std::uint8_t channel) const
{
    if (channel >= kChannels)
        return std::nullopt;
    const auto& c = m_channels[channel];
    return Recall{static_cast<std::uint8_t>(output(channel) ? 1 : 0),
                  c.kind == Channel::Kind::Cleared ? std::uint16_t{0} : c.on};
}

bool LimitSwitch::output(int index) const
{
    const auto& c = m_channels[static_cast<std::size_t>(index)];
    unsigned pos = position();
    switch (c.kind) {
    case Channel::Kind::Cleared:
        return false;
    case Channel::Kind::Setpoint:
        // With on equal to off the window is empty and the output stays off.
        if (c.on <= c.off)
            return pos >= c.on && pos < c.off;
        // On 350 and off 10 at scale 360 switch on for 350 to 359 and for 0 to 9.
        return pos >= c.on || pos < c.off; // the window wraps through 0
    case Channel::Kind::PulseTrain: {
        unsigned period = static_cast<unsigned>(c.onDivisions) + c.offDivisions;
        if (period == 0)
            return false;
        // Counts the steps from the start position, forward through the wrap. With start 10, 3 on
        // and 2 off divisions, position 17 is 7 steps on, 7 % 5 = 2, so on; position 18 gives 3,
        // so off.
        unsigned from = (pos + m_scale - c.on % m_scale) % m_scale;
        return from % period < c.onDivisions;
    }
    }
    return false;
}

std::uint16_t LimitSwitch::outputs() const
{
    std::uint16_t w = 0;
    for (int i = 0; i < kChannels; ++i)
        if (output(i))
            w = static_cast<std::uint16_t>(w | (1u << i));
    return w;
}

bool LimitSwitch::queryReady()
{
    // Each query uses up one busy answer: after startBusy() with a count of 2, two queries get
    // false and the third gets true.
    if (m_busyLeft > 0) {
        --m_busyLeft;
        return false;
    }
    return true;
}

} // namespace kolven::board
