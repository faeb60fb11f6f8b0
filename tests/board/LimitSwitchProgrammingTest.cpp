/*
 * Checks who owns the limit switch's channels: the machine model seeds them from set-up words, but
 * a channel the host has programmed keeps its values through later set-up writes and a restart of
 * the model. Programming arrives as protocol traffic or directly through writeChannel, which marks
 * the channel as the host's, while setChannel does not. The same programming is also carried
 * through its byte form and through the state file, where damaged bytes must be refused as a
 * whole.
 */
#include "BoardTestSupport.h"

#include "board/LimitSwitch.h"
#include "board/MachineModel.h"
#include "board/Registers.h"
#include "board/StateFile.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace kolven::board;
using Kind = LimitSwitch::Channel::Kind;

namespace {

// The host's channel write as it crosses the line, the ready query included.
std::string setpointTrace(int channel, int on, int off)
{
    auto hex = [](int b) {
        const char* digits = "0123456789ABCDEF";
        return std::string{digits[(b >> 4) & 15], digits[b & 15]};
    };
    std::string t = ">FF <55 >1B <55";
    for (int b : {channel, on & 0xFF, on >> 8, off & 0xFF, off >> 8, 1})
        t += " >" + hex(b) + " <55";
    return t + " >38 <55 >55 <00 >55 <55";
}

// Channel 0x10 is 16, one past the last. The 00 comes straight after the channel byte, without
// waiting for the positions, and the next FF is answered as usual, so a refusal does not leave the
// protocol stuck inside the command.
TEST(LimitSwitchBoard, ChannelWriteToAChannelItDoesNotHaveIsRefusedAtOnce)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    const std::string trace = ">FF <55 >1B <55 >10 <00 >FF <55 >2B <55 >7F <00 >FF <55";
    EXPECT_EQ(boardtest::replay(board, trace), trace);
    for (int i = 0; i < LimitSwitch::kChannels; ++i)
        EXPECT_FALSE(board.limitSwitch().hostProgrammed(i)) << i;
}

TEST(LimitSwitchBoard, ProgrammingSurvivesItsBytesAndRefusesForeignOnes)
{
    LimitSwitch ls;
    ls.setChannel(1, {Kind::Setpoint, 300, 20, 0, 0});
    // Command 0x2B makes a pulse train: channel 9, start 0x0105 = 261, 10 divisions on and 20 off.
    ASSERT_TRUE(ls.writeChannel(0x2B, {9, 0x05, 0x01, 10, 20, 0}));
    // A block holds six entries, so block 3 fills entries 18 to 23. Entry 0 is not touched and
    // keeps its 16.
    ls.writeBlock(3, {1, 2, 3, 4, 5, 6});

    LimitSwitch copy;
    ASSERT_TRUE(copy.restoreProgramming(ls.programming()));
    EXPECT_EQ(copy.channel(1).on, 300);
    EXPECT_EQ(copy.channel(1).off, 20);
    EXPECT_FALSE(copy.hostProgrammed(1));
    EXPECT_EQ(copy.channel(9).kind, Kind::PulseTrain);
    EXPECT_EQ(copy.channel(9).on, 261);
    EXPECT_EQ(copy.channel(9).offDivisions, 20);
    EXPECT_TRUE(copy.hostProgrammed(9));
    EXPECT_EQ(copy.configEntry(0), 16);
    EXPECT_EQ(copy.configEntry(23), 6);

    auto foreign = ls.programming();
    // A channel takes eight bytes with its kind in front, so this index is the kind of channel 9.
    foreign[8 * 9] = 7; // no kind of channel
    LimitSwitch untouched;
    EXPECT_FALSE(untouched.restoreProgramming(foreign));
    EXPECT_EQ(untouched.channel(9).kind, Kind::Cleared);
}

// The machine behind the board seeds its timing channels; what the host programs stays.
class HostProgramming : public ::testing::Test {
protected:
    // Speed 0 keeps the shaft standing at raw position 0, which leaves the offset alone to decide
    // the position.
    void make()
    {
        model = std::make_unique<MachineModel>(protocol, boardtest::steadyMachine(0));
        model->loadFactoryValues();
    }
    // Goes through the protocol, not straight into the memory. After FF 02 the board takes address
    // high, address low and value, and the second triple needs no new command: 300 = 0x012C goes
    // out as 2C to a and 01 to a + 1.
    void writeWord(std::uint16_t a, std::uint16_t v)
    {
        boardtest::feed(protocol, {0xFF, 0x02});
        for (int i = 0; i < 2; ++i) {
            auto address = static_cast<std::uint16_t>(a + i);
            auto value = static_cast<std::uint8_t>(i == 0 ? v & 0xFF : v >> 8);
            boardtest::feed(
                protocol, {static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), value});
        }
    }
    void program(int channel, int on, int off)
    {
        auto trace = setpointTrace(channel, on, off);
        ASSERT_EQ(boardtest::replay(protocol, trace), trace);
    }
    LimitSwitch& ls() { return protocol.limitSwitch(); }

    BoardMemory memory;
    BoardProtocol protocol{memory};
    std::unique_ptr<MachineModel> model;
};

TEST_F(HostProgramming, SetUpWordsSeedTheChannelsOnlyUntilTheHostProgramsThem)
{
    make();
    EXPECT_EQ(ls().channel(0).on, 20) << "the trip cam as the program sets it";
    EXPECT_EQ(ls().channel(4).on, 180) << "from W830";

    program(0, 50, 70);
    program(4, 10, 30);
    writeWord(reg::BadCanOnPosition, 90);
    writeWord(reg::QcOnPosition, 100);
    EXPECT_EQ(ls().channel(4).on, 10) << "a set-up write leaves the host's channel alone";
    EXPECT_EQ(ls().channel(5).on, 100) << "and still moves a channel the host has not programmed";

    // The program starts again over the same board: its own channels come back, the host's stay.
    model.reset();
    make();
    EXPECT_EQ(ls().channel(0).on, 50);
    EXPECT_EQ(ls().channel(0).off, 70);
    EXPECT_EQ(ls().channel(4).on, 10);
    EXPECT_EQ(ls().channel(1).on, 100);

    // The outputs follow the resolver: channel 0 is on from 50 to 70, W170 bit 0.
    writeWord(reg::ResolverOffset, 300); // the shaft at 0 reads 60
    model->advance(10);
    EXPECT_EQ(memory.word(reg::ResolverPosition), 60);
    EXPECT_EQ(memory.word(reg::TimingChannels) & 1u, 1u);
    // The position becomes (0 - 280) mod 360 = 80, past the off position of 70.
    writeWord(reg::ResolverOffset, 280);
    model->advance(10);
    EXPECT_EQ(memory.word(reg::TimingChannels) & 1u, 0u);
}

class BoardState : public ::testing::Test {
protected:
    kolven::test::TempFolder folder;
    // Built from folder, so it has to stay below it.
    std::string path = folder.path() + "/board.state";
};

TEST_F(BoardState, ChannelsAndConfigurationAreKeptWithTheMemory)
{
    BoardMemory memory;
    memory.setWord(1092, 777);
    LimitSwitch ls;
    ASSERT_TRUE(ls.writeChannel(0x1B, {4, 10, 0, 30, 0, 1}));
    ls.writeBlock(0, {12, 1, 0, 0, 0, 9});
    ASSERT_EQ(StateFile(path).save(memory, ls), std::nullopt);

    BoardMemory loadedMemory;
    LimitSwitch loaded;
    ASSERT_EQ(StateFile(path).load(loadedMemory, loaded), std::nullopt);
    EXPECT_EQ(loadedMemory.word(1092), 777);
    EXPECT_TRUE(loaded.hostProgrammed(4));
    EXPECT_EQ(loaded.channel(4).off, 30);
    EXPECT_EQ(loaded.configEntry(0), 12);
    EXPECT_EQ(loaded.configEntry(5), 9);

    // The overload without a limit switch accepts a file that carries programming too.
    BoardMemory memoryOnly;
    ASSERT_EQ(StateFile(path).load(memoryOnly), std::nullopt);
    EXPECT_EQ(memoryOnly.word(1092), 777);
}

TEST_F(BoardState, FileOfAnEarlierVersionStillLoads)
{
    BoardMemory memory;
    memory.setWord(1092, 555);
    ASSERT_EQ(StateFile(path).save(memory), std::nullopt); // the memory alone, as earlier versions wrote it

    BoardMemory loadedMemory;
    LimitSwitch loaded;
    // Set before loading, to show that a file without programming leaves the channels as they are
    // instead of clearing them.
    loaded.setChannel(2, {Kind::Setpoint, 1, 2, 0, 0});
    ASSERT_EQ(StateFile(path).load(loadedMemory, loaded), std::nullopt);
    EXPECT_EQ(loadedMemory.word(1092), 555);
    EXPECT_EQ(loaded.channel(2).on, 1) << "left to the machine's seeding";
    EXPECT_FALSE(loaded.hostProgrammed(2));
}

TEST_F(BoardState, DamagedProgrammingRefusesTheFileAndChangesNothing)
{
    BoardMemory memory;
    memory.setByte(3, 3);
    ASSERT_EQ(StateFile(path).save(memory, LimitSwitch()), std::nullopt);
    {
        // Opening for both reading and writing keeps the existing contents, and the block closes
        // the file before it is loaded.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // The offset skips eight leading bytes and the 64 KB memory image, so the 9 lands on the
        // first byte of the programming.
        file.seekp(8 + 65536);
        file.put(9);
    }
    BoardMemory loadedMemory;
    LimitSwitch loaded;
    auto error = StateFile(path).load(loadedMemory, loaded);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Not a board state file"), std::string::npos);
    // Byte 3 was saved as 3. It is still 0 here because the programming is checked before any of
    // the memory is handed over.
    EXPECT_EQ(loadedMemory.byte(3), 0);
}

} // namespace
