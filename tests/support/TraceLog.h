#pragma once

#include "link/Clock.h"
#include "link/TraceToken.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RSComm;

namespace kolven::test {

// Collects the link's trace with the fake time of each byte.
struct TraceLog {
    struct Entry {
        std::string token;
        TimePoint at;
        char direction;
        std::uint8_t value; // 0 for a hidden byte
        bool hidden;
    };
    std::vector<Entry> entries;
    // The tokens, separated by blanks: ">FF <55 >01 <55".
    std::string text() const;
    void attach(RSComm& link, const Clock& clock);
};

// The blank-separated words of a text: the tokens of a trace such as ">FF <55".
std::vector<std::string> wordsOf(const std::string& text);

// Turns "FF 55 01" into bytes.
std::vector<std::uint8_t> hexBytes(const std::string& text);

// Feeds the host bytes of a trace such as ">FF <55 >01 <55" to `reply` one by one
// and returns the trace they actually produce: each host byte followed by its reply, if any.
std::string replayTrace(const std::string& trace,
                        const std::function<std::optional<std::uint8_t>(std::uint8_t)>& reply);

// Feeds bytes to `reply` and returns the trace, as replayTrace does.
std::string traceOfBytes(const std::vector<std::uint8_t>& bytes,
                         const std::function<std::optional<std::uint8_t>(std::uint8_t)>& reply);

} // namespace kolven::test
