/*
 * Plays a serial exchange against the simulated board: writeByte() hands the byte to the board at
 * once and queues the reply with its arrival time, and readByte() sleeps on the clock until that
 * time and takes it out. The queue stays in order of arrival, so a look at its front is enough.
 * Both need a successful open() first.
 */
#include "InProcessPort.h"

#include "link/TraceToken.h"

#include <chrono>

namespace kolven::board {

std::optional<PortError> InProcessPort::open()
{
    if (m_openError) {
        auto error = std::move(*m_openError);
        m_openError.reset();
        return error;
    }
    m_open = true;
    m_unplugged = false;
    m_pending.clear();
    return std::nullopt;
}

void InProcessPort::flushInput()
{
    while (!m_pending.empty() && m_pending.front().at <= m_clock.now())
        m_pending.pop_front();
}

int InProcessPort::bytesWaiting()
{
    if (!m_open)
        return 0;
    int count = 0;
    for (const auto& p : m_pending)
        if (p.at <= m_clock.now())
            ++count;
    return count;
}

bool InProcessPort::writeByte(std::uint8_t value)
{
    if (!m_open)
        return false;
    if (m_unplugged) {
        // The first byte access after the cable is pulled closes the port, so open() is needed
        // before bytes pass again.
        m_open = false;
        return false;
    }
    m_log.push_back({'>', value});
    auto reply = m_board.receive(value);
    if (reply) {
        auto at = m_clock.now() + std::chrono::milliseconds(m_board.lastReplyDelayMs());
        // One line: a reply never overtakes the one before it.
        if (!m_pending.empty() && m_pending.back().at > at)
            at = m_pending.back().at;
        m_pending.push_back({*reply, at});
    }
    return true;
}

std::optional<std::uint8_t> InProcessPort::readByte(const Deadline& deadline)
{
    if (!m_open)
        return std::nullopt;
    if (m_unplugged) {
        m_open = false;
        return std::nullopt;
    }
    if (!m_pending.empty() && m_pending.front().at <= deadline.at()) {
        m_clock.sleepUntil(m_pending.front().at);
        auto value = m_pending.front().value;
        m_pending.pop_front();
        m_log.push_back({'<', value});
        return value;
    }
    // A reply due after the deadline stays queued for a later read, but the full wait is still
    // spent.
    m_clock.sleepUntil(deadline.at());
    return std::nullopt;
}

std::string InProcessPort::logText() const
{
    std::string out;
    for (const auto& entry : m_log) {
        if (!out.empty())
            out += ' ';
        out += traceToken(entry.direction, entry.value);
    }
    return out;
}

} // namespace kolven::board
