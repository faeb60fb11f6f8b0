#include "RawLine.h"
#include "tests/support/BoardProcess.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace integration;
using namespace kolven::test;

namespace {

// The host reads W180 as fast as the line allows (one word in about 8 ms at 9600
// baud) while the machine runs at 1150 cans a minute, one resolver turn a can. The
// machine's clock ticks every 50 ms; the readings must not stand still between ticks.
TEST(ResolverRead, ReadingsFollowTheShaftBetweenTheMachinesTicks)
{
    BoardProcess board({"--baud", "9600", "--speed", "1150"});
    ASSERT_TRUE(board.started()) << board.errors();
    RawLine line(board.device());
    ASSERT_TRUE(line.isOpen());
    ASSERT_EQ(line.trace({0xFF, 0x01}), ">FF <55 >01 <55");
    while (std::stoi("0" + board.get("W112")) < 300)
        line.receive(50); // ramping up

    std::vector<int> positions;
    for (int i = 0; i < 100; ++i) {
        auto echoLow = line.exchange(0x00);
        auto low = line.exchange(0xB4);
        auto echoHigh = line.exchange(0x00);
        auto high = line.exchange(0xB5);
        ASSERT_TRUE(echoLow && low && echoHigh && high) << i;
        positions.push_back(*low | (*high << 8));
    }
    int repeated = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        ASSERT_LT(positions[i], 360) << "no reading torn between its two bytes";
        repeated += positions[i] == positions[i - 1];
    }
    std::set<int> distinct(positions.begin(), positions.end());
    EXPECT_LT(repeated, 10) << "a reading that repeats the one before has waited for a tick";
    EXPECT_GT(distinct.size(), 60u);
}

} // namespace
