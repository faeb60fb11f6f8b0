#include "BoardTestSupport.h"

#include "tests/support/TraceLog.h"

namespace boardtest {

std::string feed(kolven::board::BoardProtocol& board, const std::vector<std::uint8_t>& bytes)
{
    return kolven::test::traceOfBytes(bytes, [&board](std::uint8_t b) { return board.receive(b); });
}

std::string replay(kolven::board::BoardProtocol& board, const std::string& expected)
{
    return kolven::test::replayTrace(expected, [&board](std::uint8_t b) { return board.receive(b); });
}

} // namespace boardtest
