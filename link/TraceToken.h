#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolven {

// One byte of a line trace: '>' host to board, '<' board to host.
struct TracedByte {
    char direction;
    std::uint8_t value;
};

// The token of a traced byte: ">FF", "<55"; a secret byte shows as ">**".
std::string traceToken(char direction, std::uint8_t value, bool hidden = false);

// The byte a token as traceToken writes it stands for; empty for any other text,
// a hidden byte included.
std::optional<TracedByte> parseTraceToken(std::string_view token);

} // namespace kolven
