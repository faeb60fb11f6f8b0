/*
 * Tests the limit switch alone, without board or machine. A raw position less the offset gives the
 * position, and the channels turn that into output bits. Writes are checked by reading the channel
 * or value back.
 */
#include "board/LimitSwitch.h"

#include <gtest/gtest.h>

using kolven::board::LimitSwitch;
using Kind = LimitSwitch::Channel::Kind;

namespace {

// (5 - 10) mod 360 gives 355. Whole turns are dropped and fractions cut off, so 1.999999 turns
// read 359, not 360. A scale of 0 becomes 1, which keeps the modulo defined and leaves 0 as the
// one position.
TEST(LimitSwitchUnit, PositionIsRawLessOffsetModuloScale)
{
    LimitSwitch ls;
    ls.setRawPosition(5);
    ls.setOffset(10);
    EXPECT_EQ(ls.position(), 355);
    ls.setRevolution(0.5);
    EXPECT_EQ(ls.rawPosition(), 180);
    EXPECT_EQ(ls.position(), 170);
    ls.setRevolution(1.999999);
    EXPECT_EQ(ls.rawPosition(), 359);
    ls.setScaleFactor(0);
    EXPECT_EQ(ls.scaleFactor(), 1);
    EXPECT_EQ(ls.position(), 0);
}

TEST(LimitSwitchUnit, ChannelOutputsFollowThePosition)
{
    LimitSwitch ls;
    ls.setChannel(0, {Kind::Setpoint, 10, 20, 0, 0});
    ls.setChannel(1, {Kind::Setpoint, 350, 5, 0, 0});     // wraps through 0
    // The train has a period of 30: position 10 lies 270 past the start, where a pulse begins, and
    // 99 lies 359 past it, or 29 into a period, which is off.
    ls.setChannel(2, {Kind::PulseTrain, 100, 0, 10, 20}); // repeats round the turn from 100
    struct Case {
        int position;
        std::uint16_t outputs;
    } cases[] = {{9, 0b000},   {10, 0b101},  {19, 0b101},  {20, 0b000},  {352, 0b010}, {2, 0b010},
                 {100, 0b100}, {109, 0b100}, {110, 0b000}, {130, 0b100}, {99, 0b000}};
    for (const auto& c : cases) {
        ls.setRawPosition(static_cast<std::uint16_t>(c.position));
        EXPECT_EQ(ls.outputs(), c.outputs) << "at " << c.position;
    }
}

TEST(LimitSwitchUnit, WritesAndRecall)
{
    LimitSwitch ls;
    EXPECT_TRUE(ls.writeChannel(0x1B, {4, 0x2C, 0x01, 0x40, 0x01, 1}));
    EXPECT_EQ(ls.channel(4).on, 300);
    EXPECT_EQ(ls.channel(4).off, 320);
    // A 0 in the last byte clears the channel.
    EXPECT_TRUE(ls.writeChannel(0x1B, {4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ls.channel(4).kind, Kind::Cleared);
    EXPECT_FALSE(ls.writeChannel(0x1B, {16, 0, 0, 0, 0, 1}));
    auto r = ls.recall(4);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->state, 0);
    EXPECT_EQ(r->position, 0);
    EXPECT_FALSE(ls.recall(16));
    EXPECT_TRUE(ls.writeValue(0x2A, 15));
    EXPECT_FALSE(ls.writeValue(0x3A, 15));
    EXPECT_EQ(ls.readValue(0x28), 15);
    EXPECT_FALSE(ls.readValue(0x38));
}

} // namespace
