// Keeping the link in step. After a reply that came after the time-out (the
// resent 0xFF bytes' replies follow it) or a wrong echo inside a register
// access, that access's bytes are not used; before the next one the late replies
// are drained, the sequence the board is in is completed with bytes that do the
// least harm, and the next handshake makes sure its 0x55 has nothing after it.

#include "LinkEngine.h"

#include "base/NumericText.h"

#include <algorithm>
#include <chrono>

namespace {

using kolven::BoardStage;
using kolven::protocol::kAttention;
using kolven::protocol::kNoReply;
using namespace std::chrono_literals;

// How long the line must stay quiet before the late replies count as drained, in byte times.
constexpr int kQuietByteTimes = 5;
// The replies still owed for resent attention bytes are as late as the reply that
// came: they are waited for as long as that one was, at least 2 s and at most the
// 5 s of a silent board. A drain while bytes keep coming ends after 2 s.
constexpr auto kOwedWait = 2000ms;
constexpr auto kOwedLimit = 5000ms;

} // namespace

namespace kolven {

kolven::Duration LinkEngine::quietTime() const
{
    long baud = 9600;
    if (m_port) {
        const std::string settings = m_port.load()->settings();
        auto value = kolven::roundToInt32(kolven::numericValue(settings.substr(0, settings.find(','))));
        if (value && *value > 0)
            baud = *value;
    }
    // A byte is ten bits on the line: start, eight data bits, stop.
    return std::chrono::duration_cast<kolven::Duration>(
        std::chrono::microseconds(kQuietByteTimes * 10'000'000LL / baud));
}

bool LinkEngine::lineStaysQuiet()
{
    bool quiet = true;
    const kolven::Deadline limit(m_clock, kOwedWait);
    const ReplyWait waiting(*this, m_clock.now());
    m_hideReply = m_secret;
    while (m_port && m_port.load()->isOpen()) {
        auto stray = m_port.load()->readByte(kolven::Deadline(m_clock, quietTime()));
        if (!stray) {
            if (cancelled())
                return false;
            break;
        }
        traceByte('<', *stray);
        quiet = false;
        if (limit.passed())
            break;
    }
    m_hideReply = false;
    if (!m_port || !m_port.load()->isOpen()) {
        lineLost();
        return false;
    }
    if (!quiet) {
        m_port.load()->flushInput();
        m_stage.forget();
    }
    return quiet;
}

void LinkEngine::drainLateReplies()
{
    m_outOfStep = false;
    if (!m_port || !m_port.load()->isOpen()) {
        lineLost();
        return;
    }
    bool foreseen = m_lateForeseen;
    const ReplyWait waiting(*this, m_clock.now());
    const kolven::Deadline owed(m_clock, std::clamp<kolven::Duration>(m_lateWaited, kOwedWait, kOwedLimit));
    std::size_t next = 0;
    m_hideReply = m_secret;
    while (next < m_lateExpected.size()) {
        if (auto reply = m_port.load()->readByte(owed)) {
            traceByte('<', *reply);
            foreseen = foreseen && m_lateExpected[next].matches(*reply);
            ++next;
            continue;
        }
        if (!m_port.load()->isOpen() || m_cancelled)
            break;
        if (owed.passed()) {
            foreseen = false; // a reply the board owes never came: it may still come
            break;
        }
    }
    m_hideReply = false;
    m_lateExpected.clear();
    if (!m_port.load()->isOpen()) {
        lineLost();
        return;
    }
    if (cancelled())
        return;
    if (!lineStaysQuiet())
        foreseen = false;
    if (m_flags.CommError)
        return;
    m_port.load()->flushInput();
    if (!foreseen)
        m_stage.forget();
}

// The byte that takes the board on from where it stands in a sequence towards
// waiting for an address high byte, doing the least harm; none when it waits for
// one already, for a command, or when its stage is unknown.
std::optional<std::uint8_t> LinkEngine::completionByte(const ValueTarget* target) const
{
    auto inTarget = [target](int address) {
        return target && address >= target->firstByte && address < target->firstByte + target->value.count;
    };
    switch (m_stage.stage()) {
    case BoardStage::Stage::ReadLow:
        // A read of the byte at the end of that page: reading changes nothing.
        return kAttention;
    case BoardStage::Stage::WriteLow:
        // The high byte is one of the value's: the low byte of that byte of the value
        // makes the data byte that follows the intended one.
        for (int i = 0; target && i < target->value.count; ++i) {
            const int address = target->firstByte + i;
            if (address / 256 == m_stage.high())
                return static_cast<std::uint8_t>(address % 256);
        }
        return kAttention;
    case BoardStage::Stage::WriteData:
        if (inTarget(m_stage.address()))
            return target->value.bytes[m_stage.address() - target->firstByte];
        // The board stores whatever comes next where nothing was to be written; 0xFF
        // also serves if the board stood elsewhere than the model says.
        return kAttention;
    default:
        return std::nullopt;
    }
}

void LinkEngine::regainStep(const ValueTarget* target)
{
    // At most two bytes complete a sequence; a late reply to one of them costs a round.
    for (int round = 0; round < 6 && !m_flags.CommError; ++round) {
        if (m_outOfStep)
            drainLateReplies();
        if (m_flags.CommError)
            break;
        auto next = completionByte(target);
        if (!next)
            break;
        // A byte of a secret value stays out of the trace, as in the write itself.
        const int at = m_stage.address();
        const bool valueByte = m_stage.stage() == BoardStage::Stage::WriteData && target && at >= target->firstByte &&
                               at < target->firstByte + target->value.count;
        m_hideSent = m_hideReply = valueByte && m_secret;
        if (!valueByte)
            noteStray(*next);
        std::int16_t reply = exchange(*next, false, false);
        m_hideSent = m_hideReply = false;
        if (reply == kNoReply)
            break;
    }
    if (m_outOfStep && !m_flags.CommError)
        drainLateReplies();
    m_mode = LinkMode::None;
    m_checkStep = true;
}

} // namespace kolven
