#include "BoardTestSupport.h"

#include "board/Registers.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kolven::board;
using boardtest::RunningBoard;

namespace {

constexpr int kCpm = 1150;
constexpr std::int64_t kWordReadUs = 8333; // four exchanges at 9600 baud

// Degrees of the shaft (one turn a can) after `us` at kCpm from standstill at 0.
double shaftAt(std::int64_t us)
{
    double turns = kCpm * static_cast<double>(us) / 60e6;
    return (turns - std::floor(turns)) * 360.0;
}

double circularDistance(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(ReadMoment, ResolverReadBetweenTwoStepsShowsWhereTheShaftIsNow)
{
    RunningBoard b(boardtest::steadyMachine(kCpm));
    b.machine.advance(10); // the first step brings it to speed
    std::int64_t t = 10000;
    for (int i = 0; i < 40; ++i) {
        b.machine.advanceMicroseconds(kWordReadUs);
        t += kWordReadUs;
        auto position = b.readWord(reg::ResolverPosition);
        ASSERT_LE(circularDistance(position, shaftAt(t)), 1.0) << "read " << i << " at " << t << " us";
        // What follows the shaft follows it at the same moment: the limit switch and its outputs.
        std::string trace = boardtest::feed(b.protocol, {0xFF, 0x48, 0x55, 0x55});
        char expected[64];
        std::snprintf(expected, sizeof expected, ">FF <55 >48 <55 >55 <%02X >55 <%02X", position & 0xFF, position >> 8);
        ASSERT_EQ(trace, expected) << i;
        bool onePulsePerCan = b.readWord(reg::TimingChannels) & (1u << 7); // on from 0 to 180
        ASSERT_EQ(onePulsePerCan, position < 180) << position;
    }
}

TEST(ReadMoment, ValueReadByteByByteComesFromOneMoment)
{
    struct {
        const char* name;
        std::uint16_t address;
        int size;
        std::function<void(RunningBoard&)> prepare;
        int betweenMs;
    } cases[] = {
        {"resolver crossing 255", reg::ResolverPosition, 2,
         [](RunningBoard& b) {
             // Step on until the shaft stands a little below 256.
             while (b.readWord(reg::ResolverPosition) < 220 || b.readWord(reg::ResolverPosition) > 250)
                 b.machine.advanceMicroseconds(500);
         },
         10},
        {"good cans crossing 10000", reg::CurrentShift + reg::GoodCans, 4,
         [](RunningBoard& b) {
             b.seconds(1);
             b.memory.setDword(reg::CurrentShift + reg::GoodCans, 9999);
         },
         80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningBoard b(boardtest::steadyMachine(kCpm));
        c.prepare(b);
        std::uint32_t before = c.size == 2 ? b.memory.word(c.address) : b.memory.dword(c.address);
        bool firstByte = true;
        auto bytes = b.readBytes(c.address, c.size, [&] {
            if (firstByte)
                b.machine.advance(c.betweenMs); // the machine moves on while the host reads
            firstByte = false;
        });
        std::uint32_t after = c.size == 2 ? b.memory.word(c.address) : b.memory.dword(c.address);
        ASSERT_NE(after, before) << "the value changed during the read";
        std::uint32_t low = bytes[0] | (bytes[1] << 8);
        std::uint32_t read = c.size == 2 ? low : (bytes[2] | (bytes[3] << 8)) * 10000u + low;
        EXPECT_EQ(read, before);
    }
}

} // namespace
