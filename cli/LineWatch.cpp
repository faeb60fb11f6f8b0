#include "LineWatch.h"

namespace kolven::cli {

namespace {
constexpr std::uint8_t kAttention = 0xFF;
constexpr std::uint8_t kAck = 0x55;
constexpr std::uint8_t kReadCommand = 0x01;
} // namespace

void LineWatch::onByte(char direction, std::uint8_t value)
{
    if (direction == '>') {
        m_sent = value;
        return;
    }
    const std::uint8_t reply = value;
    if (!m_reading) {
        if (m_sent == kReadCommand && reply == kAck) {
            m_reading = true;
            m_readHighNext = true;
        }
        return;
    }
    if (!m_readHighNext) {
        m_readHighNext = true; // the data byte
        return;
    }
    if (m_sent == kAttention) {
        m_reading = false; // a new handshake (or a resynchronisation) follows
    } else if (reply != m_sent) {
        m_readRefused = true;
        m_reading = false; // the link starts over with a handshake
    } else {
        m_readHighNext = false;
    }
}

} // namespace kolven::cli
