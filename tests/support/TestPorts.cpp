/*
 * Supplies the reading and writing of two test ports, one altering chosen replies and one
 * answering from a function.
 */
#include "TestPorts.h"

namespace kolven::test {

std::optional<std::uint8_t> TamperPort::readByte(const Deadline& deadline)
{
    auto value = m_inner.readByte(deadline);
    if (value) {
        // Only a byte that arrived takes a number; a timed-out read does not shift the ones to
        // spoil.
        ++m_count;
        for (int n : m_spoil)
            if (n == m_count)
                value = static_cast<std::uint8_t>(*value ^ 0xA5);
    }
    return value;
}

bool ScriptPort::writeByte(std::uint8_t value)
{
    if (!m_open)
        return false;
    sent.push_back(value);
    if (respond)
        if (auto reply = respond(value))
            m_pending.push_back(*reply);
    return true;
}

std::optional<std::uint8_t> ScriptPort::readByte(const Deadline& deadline)
{
    if (!m_open)
        return std::nullopt;
    if (m_pending.empty()) {
        // Moving the fake clock lets a timeout pass without real waiting.
        if (clock)
            clock->sleepUntil(deadline.at());
        return std::nullopt;
    }
    auto value = m_pending.front();
    m_pending.pop_front();
    return value;
}

} // namespace kolven::test
