/*
 * Runs a complete simulated board, feeding its protocol host bytes while its machine advances in
 * time, and checks the effects in board memory. Attention (0xFF) followed by 0x03 enters program
 * mode, which stops the machine and turns its outputs off; records then write straight into
 * program memory. Leaving the mode lets the machine start again. The other tests look at the
 * program area itself, both after a download and as a new board holds it.
 */
#include "BoardTestSupport.h"

#include "board/FactoryProgram.h"
#include "board/Registers.h"

#include <gtest/gtest.h>

using namespace kolven::board;
using boardtest::RunningBoard;

namespace {

// Everything the board drives: the slot outputs and solenoids, the timing channels, the analog outputs.
std::uint32_t outputs(const BoardMemory& m)
{
    // The OR is zero only when all five registers are zero, so one comparison covers them.
    return m.word(reg::SlotOutputs) | m.word(reg::SlotSolenoids) | m.word(reg::TimingChannels) |
           m.byte(reg::AnalogOut1) | m.byte(reg::AnalogOut2);
}

TEST(ProgramMode, MachineStandsWithItsOutputsOffUntilTheBoardLeavesProgramMode)
{
    struct {
        const char* name;
        std::function<void(RunningBoard&)> leave;
    } ways[] = {
        {"attention byte after the last record", [](RunningBoard& b) { boardtest::feed(b.protocol, {0xFF}); }},
        {"line pulled during the download", [](RunningBoard& b) { b.protocol.reset(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        RunningBoard b;
        b.seconds(5);
        // The machine must be running with outputs on first, or the zero checks below would prove
        // nothing.
        ASSERT_GT(b.memory.word(reg::MachineSpeed), 1000);
        ASSERT_NE(outputs(b.memory), 0u);

        EXPECT_EQ(boardtest::feed(b.protocol, {0xFF, 0x03}), ">FF <55 >03 <55");
        EXPECT_TRUE(b.machine.inProgramMode());
        // Taken after the mode is entered and before time moves on, so any later difference arose
        // in program mode.
        auto good = b.memory.dword(reg::CurrentShift + reg::GoodCans);
        auto restarts = b.memory.dword(reg::CurrentShift + reg::RestartBlowoffs);
        auto position = b.memory.word(reg::ResolverPosition);
        // Fifty steps of 0.1 s cover five seconds; checking after each one also catches an output
        // that comes on only for a while.
        for (int i = 0; i < 50; ++i) {
            b.seconds(0.1);
            ASSERT_EQ(b.memory.word(reg::MachineSpeed), 0) << i;
            ASSERT_EQ(outputs(b.memory), 0u) << i;
        }
        EXPECT_EQ(b.memory.dword(reg::CurrentShift + reg::GoodCans), good);
        EXPECT_EQ(b.memory.word(reg::ResolverPosition), position);
        EXPECT_EQ(b.memory.word(reg::AnalogIn1), 0);
        EXPECT_EQ(b.memory.word(reg::SlotInputs) & (1u << 5), 0u) << "main drive off";

        // One record: count 1, address 0x4000 high byte first, data 0x11. The board answers only
        // after the last byte, with the sum 0x01 + 0x40 + 0x00 + 0x11 = 0x52.
        EXPECT_EQ(boardtest::feed(b.protocol, {0x01, 0x40, 0x00, 0x11}), ">01 >40 >00 >11 <52");
        way.leave(b);
        EXPECT_FALSE(b.machine.inProgramMode());
        b.seconds(5);
        EXPECT_GT(b.memory.word(reg::MachineSpeed), 1000);
        EXPECT_GT(b.memory.dword(reg::CurrentShift + reg::GoodCans), good);
        EXPECT_EQ(b.memory.dword(reg::CurrentShift + reg::RestartBlowoffs), restarts + 12)
            << "the infeed opens again after the restart";
    }
}

// B43008..B43017 lie inside the K6290's program area.
TEST(ProgramMode, WithoutAClockTheClockBytesAreProgramMemory)
{
    RunningBoard b; // no clock by default
    // Ten data bytes go to 0xA800, which is 43008; the closing 0xFF stands where the next record's
    // count would and ends the mode.
    boardtest::feed(b.protocol, {0xFF, 0x03, 0x0A, 0xA8, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFF});
    // Gives a running clock time to change the bytes.
    b.seconds(3);
    EXPECT_EQ(b.readBytes(reg::ClockSecond, 10), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << "the upload gives back what the download wrote";

    b.writeByte(reg::ClockHour, 99); // no clock takes it as an hour and rolls it over
    b.seconds(2);
    EXPECT_EQ(b.memory.byte(reg::ClockHour), 99);
    EXPECT_EQ(b.memory.byte(reg::ClockSecond), 1);
}

// A fresh board holds a program, so that an upload from it gives a real one.
TEST(ProgramMode, FactoryBoardHoldsAProgramWhoseSumIsItsChecksum)
{
    RunningBoard b;
    unsigned sum = 0;
    std::uint32_t erased = 0;
    // The counter is wider than an address, so the loop also ends if the area reaches the top of
    // the 64 KiB.
    for (std::uint32_t a = kProgramAreaStart; a < kProgramAreaStart + kProgramAreaLength; ++a) {
        sum += b.memory.byte(static_cast<std::uint16_t>(a));
        erased += b.memory.byte(static_cast<std::uint16_t>(a)) == 0xFF;
    }
    EXPECT_EQ(sum % 256, b.memory.byte(reg::ProgramChecksum));
    // Together the two bounds demand that over half the area is 0xFF, yet more than 8192 bytes are
    // something else.
    EXPECT_GT(erased, kProgramAreaLength / 2);
    EXPECT_LT(erased, kProgramAreaLength - 8192);
    EXPECT_EQ(b.readBytes(reg::ProgramIdent, 8), (std::vector<std::uint8_t>{'B', 'L', 'O', 'W', 'O', 'F', 'F', 0}));
    EXPECT_NE(b.readBytes(kProgramAreaStart, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

} // namespace
