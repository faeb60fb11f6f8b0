/*
 * Turns link traffic into blank-separated tokens and back, so that tests can compare traces as
 * plain text. TraceLog records what a link reports through its trace callback. replayTrace picks
 * the host bytes out of a written trace and passes them to traceOfBytes, which notes each byte and
 * the answer it gets.
 */
#include "TraceLog.h"

#include "link/RSComm.h"

#include <sstream>

namespace kolven::test {

std::string TraceLog::text() const
{
    std::string out;
    for (const auto& entry : entries)
        out += (out.empty() ? "" : " ") + entry.token;
    return out;
}

void TraceLog::attach(RSComm& link, const Clock& clock)
{
    // The callback keeps `this` and a reference to the clock, so both must stay in place while the
    // link can still call it.
    link.setTrace([this, &clock](char direction, std::uint8_t value, bool hidden) {
        entries.push_back({traceToken(direction, value, hidden), clock.now(), direction, value, hidden});
    });
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

std::vector<std::uint8_t> hexBytes(const std::string& text)
{
    std::vector<std::uint8_t> out;
    // The added > makes a bare hex word a host token for the parser; words that do not parse are
    // skipped.
    for (const auto& word : wordsOf(text))
        if (auto traced = parseTraceToken(">" + word))
            out.push_back(traced->value);
    return out;
}

std::string traceOfBytes(const std::vector<std::uint8_t>& bytes,
                         const std::function<std::optional<std::uint8_t>(std::uint8_t)>& reply)
{
    std::string out;
    for (auto b : bytes) {
        out += (out.empty() ? "" : " ") + traceToken('>', b);
        if (auto answer = reply(b))
            out += " " + traceToken('<', *answer);
    }
    return out;
}

std::string replayTrace(const std::string& trace, const std::function<std::optional<std::uint8_t>(std::uint8_t)>& reply)
{
    std::vector<std::uint8_t> host;
    // Replies in the given trace are dropped, as `reply` produces new ones.
    for (const auto& word : wordsOf(trace))
        if (auto traced = parseTraceToken(word); traced && traced->direction == '>')
            host.push_back(traced->value);
    return traceOfBytes(host, reply);
}

} // namespace kolven::test
