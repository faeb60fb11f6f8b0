#include "BoardProtocol.h"

namespace kolven::board {

namespace {
constexpr std::uint8_t kAttention = 0xFF;
constexpr std::uint8_t kAck = 0x55;
constexpr std::uint8_t kNak = 0x00;
} // namespace

void BoardProtocol::reset()
{
    m_state = State::Command;
    m_record.clear();
    m_recordLength = 0;
    m_lsBytes.clear();
}

std::optional<std::uint8_t> BoardProtocol::receive(std::uint8_t hostByte)
{
    ++m_stats.bytesIn;
    auto reply = handle(hostByte);
    if (m_faults.silent) {
        ++m_stats.faultsInjected;
        return std::nullopt;
    }
    if (reply && m_faults.wrongEchoes > 0) {
        --m_faults.wrongEchoes;
        ++m_stats.faultsInjected;
        reply = static_cast<std::uint8_t>(*reply ^ 0x5A);
    }
    if (reply) {
        ++m_stats.bytesOut;
        ++m_stats.exchanges;
    }
    return reply;
}

std::optional<std::uint8_t> BoardProtocol::handle(std::uint8_t b)
{
    switch (m_state) {
    case State::Command:
        if (b == kAttention)
            return kAck;
        return startCommand(b);

    case State::ReadHigh:
        if (b == kAttention) {
            m_state = State::Command;
            return kAck;
        }
        m_high = b;
        m_state = State::ReadLow;
        return b;
    case State::ReadLow:
        m_state = State::ReadHigh;
        return m_memory.byte(static_cast<std::uint16_t>(m_high * 256 + b));

    case State::WriteHigh:
        if (b == kAttention) {
            m_state = State::Command;
            return kAck;
        }
        m_high = b;
        m_state = State::WriteLow;
        return b;
    case State::WriteLow:
        m_low = b;
        m_state = State::WriteData;
        return b;
    case State::WriteData:
        m_memory.hostWrite(static_cast<std::uint16_t>(m_high * 256 + m_low), b);
        m_state = State::WriteHigh;
        return b;

    case State::DownloadCount:
        if (b == kAttention) {
            m_state = State::Command;
            return kAck;
        }
        if (b == 0)
            return std::nullopt;
        m_record.assign(1, b);
        m_recordLength = 3u + b;
        m_state = State::DownloadBody;
        return std::nullopt;
    case State::DownloadBody: {
        m_record.push_back(b);
        if (m_record.size() < m_recordLength)
            return std::nullopt;
        ++m_recordNumber;
        unsigned sum = 0;
        for (auto v : m_record)
            sum += v;
        std::uint16_t address = static_cast<std::uint16_t>(m_record[1] * 256 + m_record[2]);
        for (std::size_t i = 3; i < m_record.size(); ++i)
            m_memory.setByte(static_cast<std::uint16_t>(address + (i - 3)), m_record[i]);
        m_state = State::DownloadCount;
        auto checksum = static_cast<std::uint8_t>(sum & 0xFF);
        if (m_faults.wrongChecksumRecord == m_recordNumber) {
            ++m_stats.faultsInjected;
            checksum = static_cast<std::uint8_t>(checksum + 1);
        }
        return checksum;
    }

    case State::LimitSwitch:
        return limitSwitchByte(b);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> BoardProtocol::startCommand(std::uint8_t command)
{
    switch (command) {
    case 0x01:
        m_state = State::ReadHigh;
        return kAck;
    case 0x02:
        m_state = State::WriteHigh;
        return kAck;
    case 0x03:
        m_state = State::DownloadCount;
        m_recordNumber = 0;
        return kAck;
    default:
        return kNak;
    }
}

std::optional<std::uint8_t> BoardProtocol::limitSwitchByte(std::uint8_t)
{
    m_state = State::Command;
    return kNak;
}

} // namespace kolven::board
