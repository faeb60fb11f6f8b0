#include "LineWatch.h"

namespace kolven::cli {

namespace {
constexpr std::uint8_t kAttention = 0xFF;
constexpr std::uint8_t kAck = 0x55;
constexpr std::uint8_t kReadCommand = 0x01;
constexpr std::uint8_t kWriteCommand = 0x02;
} // namespace

void LineWatch::reset()
{
    m_readRefused = false;
    m_attemptRefused = false;
}

void LineWatch::onByte(char direction, std::uint8_t value)
{
    if (direction == '>') {
        m_sent = value;
        return;
    }
    const std::uint8_t reply = value;
    switch (m_mode) {
    case Mode::Command:
        if (m_sent == kReadCommand && reply == kAck) {
            m_mode = Mode::Read;
            m_readHighNext = true;
        } else if (m_sent == kWriteCommand && reply == kAck) {
            m_mode = Mode::Write;
            m_attemptRefused = false; // a new write attempt begins
        }
        break;
    case Mode::Read:
        if (m_readHighNext) {
            if (m_sent == kAttention) {
                m_mode = Mode::Command;
            } else if (reply != m_sent) {
                m_readRefused = true;
                m_mode = Mode::Command; // the link starts over with a handshake
            } else {
                m_readHighNext = false;
            }
        } else {
            m_readHighNext = true; // the data byte
        }
        break;
    case Mode::Write:
        if (m_sent == kAttention) {
            m_mode = Mode::Command;
        } else if (reply != m_sent) {
            m_attemptRefused = true;
            m_mode = Mode::Command;
        }
        break;
    }
}

} // namespace kolven::cli
