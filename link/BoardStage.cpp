#include "BoardStage.h"

#include "LinkProtocol.h"

namespace kolven {

using protocol::kAck;
using protocol::kAttention;

BoardStage::Reply BoardStage::take(std::uint8_t b)
{
    const Reply echo{true, b};
    const Reply ack{true, kAck};
    switch (m_stage) {
    case Stage::Unknown:
        return {};
    case Stage::Command:
        if (b == kAttention)
            return ack;
        if (b == protocol::kReadCommand)
            m_stage = Stage::ReadHigh;
        else if (b == protocol::kWriteCommand)
            m_stage = Stage::WriteHigh;
        else
            m_stage = Stage::Unknown;
        return m_stage == Stage::Unknown ? Reply{} : ack;
    case Stage::ReadHigh:
    case Stage::WriteHigh:
        if (b == kAttention) {
            m_stage = Stage::Command;
            return ack;
        }
        m_high = b;
        m_stage = m_stage == Stage::ReadHigh ? Stage::ReadLow : Stage::WriteLow;
        return echo;
    case Stage::ReadLow:
        m_low = b;
        m_stage = Stage::ReadHigh;
        return {};
    case Stage::WriteLow:
        m_low = b;
        m_stage = Stage::WriteData;
        return echo;
    case Stage::WriteData:
        m_stage = Stage::WriteHigh;
        return echo;
    }
    return {};
}

void BoardStage::replied(Stage before, std::uint8_t sent, const Reply& expected, std::uint8_t got)
{
    if (before == Stage::Unknown) {
        // Only the attention byte tells where the board stands: 0x55 means it waits for a command.
        if (sent == kAttention && got == kAck)
            m_stage = Stage::Command;
        return;
    }
    if (expected.matches(got))
        return;
    // A spoiled echo of a byte the board took as the model says leaves the model right.
    // But in the command stage any other answer, and where an attention byte would
    // have been answered 0x55 that answer, may mean the board heard another byte.
    const bool couldBeHeardOtherwise =
        before == Stage::Command || ((before == Stage::ReadHigh || before == Stage::WriteHigh) && got == kAck);
    if (couldBeHeardOtherwise)
        m_stage = Stage::Unknown;
}

} // namespace kolven
