/*
 * Answers the host's line protocol one byte at a time: receive counts the byte, lets handle move
 * the state machine and choose the reply, then applies the armed faults to it. startCommand picks
 * the state for a command byte, and later bytes are read by the state they arrive in. Reads go to
 * the board program when one is set, otherwise to the memory; writes and download records go to
 * the memory, limit-switch commands to the limit switch.
 */
#include "BoardProtocol.h"

#include <array>

namespace kolven::board {

namespace {
// The board's own protocol bytes, apart from link/LinkProtocol.h on purpose: the wire tests catch either side's slip.
constexpr std::uint8_t kAttention = 0xFF;
constexpr std::uint8_t kAck = 0x55;
constexpr std::uint8_t kNak = 0x00;
constexpr std::uint8_t kBusy = 0x01;

constexpr std::uint8_t kReadMode = 0x01;
constexpr std::uint8_t kWriteMode = 0x02;
constexpr std::uint8_t kDownloadMode = 0x03;
constexpr std::uint8_t kRecall = 0x09;
constexpr std::uint8_t kConfigUpload = 0x0C;
constexpr std::uint8_t kReadyQuery = 0x38;

bool isValueRead(std::uint8_t c)
{
    return c == 0x18 || c == 0x28 || c == 0x48 || c == 0x58;
}
bool isValueWrite(std::uint8_t c)
{
    return c == 0x1A || c == 0x2A;
}
bool isChannelWrite(std::uint8_t c)
{
    return c == 0x1B || c == 0x2B;
}
// The high digit picks the block: finishLimitSwitchData turns 0x3B to 0x6B into block 0 to 3, so a
// new code here must fit that sum.
bool isConfigBlock(std::uint8_t c)
{
    return c == 0x3B || c == 0x4B || c == 0x5B || c == 0x6B;
}
} // namespace

void BoardProtocol::reset()
{
    // Asked before m_state changes, since inDownloadMode looks at that state; otherwise the
    // program would not hear that download mode ended. Faults and statistics are kept.
    if (inDownloadMode())
        setDownloadMode(false);
    m_state = State::Command;
    m_record.clear();
    m_recordLength = 0;
    m_lsBytes.clear();
    m_lsReplies.clear();
    m_lsNext = 0;
    m_lastHostSensitive = false;
    m_lastReplySensitive = false;
}

std::optional<std::uint8_t> BoardProtocol::receive(std::uint8_t hostByte)
{
    ++m_stats.bytesIn;
    m_lastHostSensitive = false;
    m_lastReplySensitive = false;
    // Counts host bytes, replied to or not: with 1 the byte in hand is already swallowed, with 3
    // two are served first. Once silent, handle is not called, so the protocol state stands still.
    if (m_faults.silentFrom > 0 && --m_faults.silentFrom == 0)
        m_faults.silent = true;
    if (m_faults.silent) {
        ++m_stats.faultsInjected;
        return std::nullopt;
    }
    auto reply = handle(hostByte);
    m_lastReplyDelayMs = m_faults.replyDelayMs;
    if (!reply)
        return reply;
    // With 3 armed, the first reply lowers it to 2 and the second to 1, both intact; the third is
    // the first to be corrupted.
    if (m_faults.wrongEchoesFrom > 1) {
        --m_faults.wrongEchoesFrom;
    } else if (m_faults.wrongEchoes > 0) {
        --m_faults.wrongEchoes;
        ++m_stats.faultsInjected;
        reply = static_cast<std::uint8_t>(*reply ^ 0x5A);
    }
    if (m_faults.holdReplyAt > 0 && --m_faults.holdReplyAt == 0) {
        ++m_stats.faultsInjected;
        m_lastReplyDelayMs += m_faults.holdReplyMs;
    }
    ++m_stats.bytesOut;
    ++m_stats.exchanges;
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
    // 0xFF is an ordinary low byte here; only the high byte is checked for attention. The state
    // goes back to ReadHigh, so the host can send address after address without a new command.
    case State::ReadLow: {
        m_state = State::ReadHigh;
        auto address = static_cast<std::uint16_t>(m_high * 256 + b);
        m_lastReplySensitive = sensitive(address);
        return readByte(address);
    }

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
    case State::WriteData: {
        auto address = static_cast<std::uint16_t>(m_high * 256 + m_low);
        m_lastHostSensitive = m_lastReplySensitive = sensitive(address);
        m_state = State::WriteHigh;
        if (m_faults.refusals > 0 && address == m_faults.refusedAddress) {
            --m_faults.refusals;
            ++m_stats.faultsInjected;
            return static_cast<std::uint8_t>(b ^ 0x5A);
        }
        m_memory.hostWrite(address, b);
        return b;
    }

    case State::DownloadCount:
    case State::DownloadBody:
        return downloadByte(b);

    case State::LsData:
        return limitSwitchData(b);
    case State::LsReplies:
        if (b == kAttention) {
            m_state = State::Command;
            return kAck;
        }
        // The last reply returns the state to Command: with two replies, m_lsNext 0 gives 1 >= 2
        // and stays, m_lsNext 1 gives 2 >= 2 and leaves.
        if (m_lsNext + 1 >= m_lsReplies.size())
            m_state = State::Command;
        return m_lsReplies[m_lsNext++];
    case State::LsReadyStatus:
        if (b == kAttention) {
            m_state = State::Command;
            return kAck;
        }
        // Ready takes two exchanges, 0x00 and then 0x55 for whatever byte follows; busy is the
        // single 0x01, after which the host has to send the query again.
        if (m_limitSwitch.queryReady()) {
            m_state = State::LsReadyTrailer;
            return kNak; // 0 = ready
        }
        m_state = State::Command;
        return kBusy;
    case State::LsReadyTrailer:
        m_state = State::Command;
        return kAck;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> BoardProtocol::startCommand(std::uint8_t command)
{
    m_lsCommand = command;
    m_lsBytes.clear();
    if (command == kReadMode) {
        m_state = State::ReadHigh;
        return kAck;
    }
    if (command == kWriteMode) {
        m_state = State::WriteHigh;
        return kAck;
    }
    if (command == kDownloadMode) {
        m_state = State::DownloadCount;
        m_recordNumber = 0;
        setDownloadMode(true);
        return kAck;
    }
    if (isValueRead(command)) {
        if (m_program)
            m_program->updateLimitSwitch();
        // A missing value is answered as 0. The low byte goes first: 1500 is 0x05DC and is fetched
        // as 0xDC, then 0x05.
        auto value = m_limitSwitch.readValue(command).value_or(0);
        m_lsReplies = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
        m_lsNext = 0;
        m_state = State::LsReplies;
        return kAck;
    }
    if (command == kConfigUpload) {
        m_lsReplies.clear();
        for (int i = 0; i < LimitSwitch::kUploadEntries; ++i)
            m_lsReplies.push_back(m_limitSwitch.configEntry(i));
        m_lsNext = 0;
        m_state = State::LsReplies;
        return kAck;
    }
    if (isValueWrite(command)) {
        m_lsNeed = 2;
        m_state = State::LsData;
        return kAck;
    }
    if (isChannelWrite(command) || isConfigBlock(command)) {
        m_lsNeed = 6;
        m_state = State::LsData;
        return kAck;
    }
    if (command == kRecall) {
        m_lsNeed = 1;
        m_state = State::LsData;
        return kAck;
    }
    if (command == kReadyQuery) {
        m_state = State::LsReadyStatus;
        return kAck;
    }
    return kNak;
}

std::optional<std::uint8_t> BoardProtocol::downloadByte(std::uint8_t b)
{
    if (m_state == State::DownloadCount) {
        if (b == kAttention) {
            m_state = State::Command;
            setDownloadMode(false);
            return kAck;
        }
        if (b == 0)
            return std::nullopt;
        m_record.assign(1, b);
        // Count, two address bytes and the data: a count of 2 makes a record of 5 bytes. As 0xFF
        // leaves the mode, a record carries at most 254 data bytes.
        m_recordLength = 3u + b;
        m_state = State::DownloadBody;
        return std::nullopt;
    }
    m_record.push_back(b);
    if (m_record.size() < m_recordLength)
        return std::nullopt;
    ++m_recordNumber;
    // The sum runs over the whole record, count and address included: 0x02 0x04 0x44 0x10 0x20
    // adds up to 0x7A and stores two bytes from 1092 on. The data is in memory before the host
    // sees the checksum.
    unsigned sum = 0;
    for (auto v : m_record)
        sum += v;
    auto address = static_cast<std::uint16_t>(m_record[1] * 256 + m_record[2]);
    for (std::size_t i = 3; i < m_record.size(); ++i)
        m_memory.setByte(static_cast<std::uint16_t>(address + (i - 3)), m_record[i]);
    m_state = State::DownloadCount;
    auto checksum = static_cast<std::uint8_t>(sum & 0xFF);
    // The switch is not cleared here, so the same record number is hit again in the next download,
    // where counting restarts at 1.
    if (m_faults.wrongChecksumRecord == m_recordNumber) {
        ++m_stats.faultsInjected;
        checksum = static_cast<std::uint8_t>(checksum + 1);
    }
    return checksum;
}

std::uint8_t BoardProtocol::readByte(std::uint16_t address)
{
    return m_program ? m_program->readByte(address) : m_memory.byte(address);
}

void BoardProtocol::setDownloadMode(bool on)
{
    if (m_program)
        m_program->setProgramMode(on);
}

std::optional<std::uint8_t> BoardProtocol::limitSwitchData(std::uint8_t b)
{
    // 0xFF is data here, not attention, so a host cannot break off between the data bytes.
    m_lsBytes.push_back(b);
    if (m_lsCommand == kRecall) {
        auto recall = m_limitSwitch.recall(b);
        if (!recall) {
            m_state = State::Command;
            return kNak;
        }
        m_lsReplies = {recall->state, static_cast<std::uint8_t>(recall->position & 0xFF),
                       static_cast<std::uint8_t>(recall->position >> 8)};
        m_lsNext = 0;
        m_state = State::LsReplies;
        return kAck;
    }
    // A channel the board does not have is refused at once, as in a recall.
    if (isChannelWrite(m_lsCommand) && m_lsBytes.size() == 1 && b >= LimitSwitch::kChannels) {
        m_state = State::Command;
        return kNak;
    }
    if (m_lsBytes.size() >= m_lsNeed)
        finishLimitSwitchData();
    return kAck;
}

void BoardProtocol::finishLimitSwitchData()
{
    m_state = State::Command;
    if (isValueWrite(m_lsCommand)) {
        m_limitSwitch.writeValue(m_lsCommand, static_cast<std::uint16_t>(m_lsBytes[0] | (m_lsBytes[1] << 8)));
    } else {
        // Both kinds of command that get here set m_lsNeed to 6, which is what makes these six
        // reads valid.
        std::array<std::uint8_t, 6> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = m_lsBytes[i];
        if (isChannelWrite(m_lsCommand))
            m_limitSwitch.writeChannel(m_lsCommand, bytes);
        else
            m_limitSwitch.writeBlock((m_lsCommand >> 4) - 3, bytes);
    }
    m_limitSwitch.startBusy();
}

} // namespace kolven::board
