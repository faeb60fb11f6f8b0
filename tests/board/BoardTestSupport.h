#pragma once

#include "board/BoardProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace boardtest {

// Feeds the host bytes of a trace such as ">FF <55 >01 <55" to the board and
// returns the trace the board actually produced for them.
std::string replay(kolven::board::BoardProtocol& board, const std::string& expected);

// Feeds bytes and returns the trace.
std::string feed(kolven::board::BoardProtocol& board, const std::vector<std::uint8_t>& bytes);

} // namespace boardtest
