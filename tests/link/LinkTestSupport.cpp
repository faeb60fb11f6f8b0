/*
 * These helpers let link tests run without hardware or real time. A bench joins link, board and
 * fake clock, two ports alter or script the replies, and a trace log keeps what passed on the
 * line. ScriptPort asks its function for a reply at write time and queues it, and a later read
 * takes the oldest one.
 */
#include "LinkTestSupport.h"

#include "link/ProgramFolder.h"

#include <cctype>
#include <sstream>

namespace linktest {

LinkBench::LinkBench()
{
    kolven::setProgramFolder(folder.path());
}

LinkBench::~LinkBench()
{
    // Sets the current folder, not the one in force before the bench was built.
    kolven::setProgramFolder(".");
}

void LinkBench::goOnline()
{
    link.OpenRSComm(port);
    port.clearLog();
}

std::optional<std::uint8_t> TamperPort::readByte(kolven::TimePoint deadline)
{
    auto value = m_inner.readByte(deadline);
    if (value) {
        // Only replies that arrived are counted, so a time-out does not shift the numbers. A
        // number listed twice would be XORed twice and come out unchanged.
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

std::optional<std::uint8_t> ScriptPort::readByte(kolven::TimePoint deadline)
{
    if (!m_open)
        return std::nullopt;
    if (m_pending.empty()) {
        // Without a clock an empty read returns at once and no time passes.
        if (clock)
            clock->sleepUntil(deadline);
        return std::nullopt;
    }
    auto value = m_pending.front();
    m_pending.pop_front();
    return value;
}

std::string TraceLog::text() const
{
    std::string out;
    for (const auto& entry : entries)
        out += (out.empty() ? "" : " ") + entry.token;
    return out;
}

void TraceLog::attach(RSComm& link, const kolven::Clock& clock)
{
    // The callback keeps this log and the clock by address, so both must outlive its use by the
    // link.
    link.setTraceText([this, &clock](const std::string& token) { entries.push_back({token, clock.now()}); });
}

std::vector<std::uint8_t> hexBytes(const std::string& text)
{
    std::vector<std::uint8_t> out;
    std::istringstream in(text);
    std::string token;
    // A token that does not start as a hex number makes stoul throw; one above FF keeps its low
    // byte only.
    while (in >> token)
        out.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

std::string nameOf(const std::string& text)
{
    if (text.empty())
        return "Empty";
    std::string out;
    for (char c : text) {
        // isalnum needs a non-negative value, and the comparison with 0xB0 would fail on a signed
        // char. Characters without a name give X and their decimal code, so "/" becomes X47.
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            out += c;
        else if (c == '.')
            out += "Dot";
        else if (c == ',')
            out += "Comma";
        else if (c == ' ')
            out += "Blank";
        else if (c == '%')
            out += "Percent";
        else if (c == '-')
            out += "Minus";
        else if (u == 0xB0)
            out += "Degree";
        else
            out += "X" + std::to_string(u);
    }
    return out;
}

} // namespace linktest
