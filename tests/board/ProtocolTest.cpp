/*
 * Checks the board's serial protocol one byte at a time, without a machine or a clock. Host bytes
 * go into a BoardProtocol over a BoardMemory, and the resulting trace, ">" for the host and "<"
 * for the board, is compared as text. The table of traces covers normal traffic and refusals; the
 * tests after it cover injected faults, write observation, the marking of sensitive bytes and
 * reset. The protocol keeps its mode between bytes, so the order within a trace matters.
 */
#include "BoardTestSupport.h"

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"

#include <functional>
#include <gtest/gtest.h>

using kolven::board::BoardMemory;
using kolven::board::BoardProtocol;
using kolven::board::LimitSwitch;

namespace {

// One conversation with the board. The trace serves as both input and expected result; before
// prepares the state and after checks what the conversation left behind, and either may be empty.
// The strings are only pointed to, so they must outlive the test run.
struct Golden {
    const char* name;
    const char* trace; // host bytes (>) and the replies the board must give (<)
    std::function<void(BoardMemory&, BoardProtocol&)> before = nullptr;
    std::function<void(const BoardMemory&, const BoardProtocol&)> after = nullptr;
};

// Lets the test framework print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Golden& g)
{
    return out << g.name;
}

class ProtocolGolden : public ::testing::TestWithParam<Golden> {};

// Each case starts with a new memory and a new protocol, so no mode or value carries over from
// another row.
TEST_P(ProtocolGolden, RepliesByteForByte)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    const auto& g = GetParam();
    if (g.before)
        g.before(memory, board);
    // Comparing the whole trace also catches a reply that is missing or one too many.
    EXPECT_EQ(boardtest::replay(board, g.trace), g.trace);
    if (g.after)
        g.after(memory, board);
}

// Nineteen replies, each fetched by a host 0x55. The seventh to the twelfth are the bytes 01 to 06
// that the trace below sends after 0x4B.
const std::string kUploadReplies = ">55 <10 >55 <01 >55 <00 >55 <00 >55 <00 >55 <00 >55 <01 >55 <02 >55 <03 >55 <04 "
                                   ">55 <05 >55 <06 >55 <00 >55 <00 >55 <00 >55 <00 >55 <00 >55 <00 >55 <00";
// Must stay below kUploadReplies: constants at this level are initialised from top to bottom. The
// table keeps a pointer into this string, which lives until the program ends.
const std::string kUploadTrace = ">FF <55 >4B <55 >01 <55 >02 <55 >03 <55 >04 <55 >05 <55 >06 <55 >38 <55 >55 <00 "
                                 ">55 <55 >FF <55 >0C <55 " +
                                 kUploadReplies;

// After attention, 0x01 starts read mode and 0x02 write mode. A read echoes the high address byte
// and answers the low one with the data; a write echoes high, low and data. 0xFF is attention only
// where a command or high address byte is due, and plain data elsewhere. D values are split in
// decimal: 123456 is 12 * 10000 + 3456, so 3456 (0x0D80) goes as 80 0D and 12 as 0C 00. Limit
// switch values go low byte first: speed 1200 is 0x04B0, sent as B0 04. Query 0x38 yields 01 while
// busy and 00 when ready.
INSTANTIATE_TEST_SUITE_P(
    Board, ProtocolGolden,
    ::testing::Values(
        Golden{"AttentionFromIdle", ">FF <55 >FF <55"},
        Golden{"ReadW98", ">FF <55 >01 <55 >00 <00 >62 <34 >00 <00 >63 <12",
               [](BoardMemory& m, BoardProtocol&) { m.setWord(98, 0x1234); }},
        Golden{"RepeatedReadStaysInReadMode", ">FF <55 >01 <55 >00 <00 >62 <34 >00 <00 >62 <34",
               [](BoardMemory& m, BoardProtocol&) { m.setWord(98, 0x1234); }},
        Golden{"WriteD1100DecimalSplit",
               ">FF <55 >02 <55 >04 <04 >4C <4C >80 <80 >04 <04 >4D <4D >0D <0D >04 <04 >4E <4E >0C <0C "
               ">04 <04 >4F <4F >00 <00",
               nullptr, [](const BoardMemory& m, const BoardProtocol&) { EXPECT_EQ(m.dword(1100), 123456u); }},
        Golden{"FlagWriteReadsThenWritesTheByte",
               ">FF <55 >01 <55 >00 <00 >87 <40 >FF <55 >02 <55 >00 <00 >87 <87 >42 <42",
               [](BoardMemory& m, BoardProtocol&) { m.setByte(135, 0x40); },
               [](const BoardMemory& m, const BoardProtocol&) { EXPECT_EQ(m.byte(135), 0x42); }},
        Golden{"AttentionAtHighByteLeavesWriteMode", ">FF <55 >02 <55 >FF <55 >01 <55 >00 <00 >07 <09",
               [](BoardMemory& m, BoardProtocol&) { m.setByte(7, 9); }},
        Golden{"LowAddressByteFFIsAnAddress", ">FF <55 >01 <55 >00 <00 >FF <77",
               [](BoardMemory& m, BoardProtocol&) { m.setByte(0x00FF, 0x77); }},
        Golden{"WriteDataFFIsData", ">FF <55 >02 <55 >00 <00 >07 <07 >FF <FF", nullptr,
               [](const BoardMemory& m, const BoardProtocol&) { EXPECT_EQ(m.byte(7), 0xFF); }},
        Golden{"UnknownCommandRefused", ">FF <55 >07 <00 >FF <55"},
        Golden{"ScaleFactorRead", ">FF <55 >18 <55 >55 <68 >55 <01"},
        Golden{"PositionRead", ">FF <55 >48 <55 >55 <68 >55 <01",
               [](BoardMemory&, BoardProtocol& b) {
                   b.limitSwitch().setScaleFactor(720);
                   // 360 is 0x0168, hence the replies 68 and 01.
                   b.limitSwitch().setRawPosition(360);
               }},
        Golden{"PositionAfterOffset", ">FF <55 >48 <55 >55 <5A >55 <00",
               [](BoardMemory&, BoardProtocol& b) {
                   b.limitSwitch().setRawPosition(100);
                   // The offset is taken off the raw position: 100 - 10 = 90, which is 0x5A.
                   b.limitSwitch().setOffset(10);
               }},
        Golden{"SpeedRead", ">FF <55 >58 <55 >55 <B0 >55 <04",
               [](BoardMemory&, BoardProtocol& b) { b.limitSwitch().setRpm(1200); }},
        Golden{"OffsetWriteThenReady", ">FF <55 >2A <55 >0A <55 >00 <55 >38 <55 >55 <00 >55 <55", nullptr,
               [](const BoardMemory&, const BoardProtocol& b) { EXPECT_EQ(b.limitSwitch().offset(), 10); }},
        Golden{"ScaleWriteBusyOnceThenReady", ">FF <55 >1A <55 >D0 <55 >02 <55 >38 <55 >55 <01 >38 <55 >55 <00 >55 <55",
               [](BoardMemory&, BoardProtocol& b) { b.limitSwitch().setBusyQueries(1); },
               [](const BoardMemory&, const BoardProtocol& b) { EXPECT_EQ(b.limitSwitch().scaleFactor(), 720); }},
        Golden{"SingleSetpointChannel",
               ">FF <55 >1B <55 >03 <55 >0A <55 >00 <55 >14 <55 >00 <55 >01 <55 >38 <55 >55 <00 >55 <55", nullptr,
               [](const BoardMemory&, const BoardProtocol& b) {
                   // The byte after the command picks channel 3; 0A 00 and 14 00 are then 10 and
                   // 20.
                   const auto& c = b.limitSwitch().channel(3);
                   EXPECT_EQ(c.kind, LimitSwitch::Channel::Kind::Setpoint);
                   EXPECT_EQ(c.on, 10);
                   EXPECT_EQ(c.off, 20);
               }},
        Golden{"PulseTrainChannel", ">FF <55 >2B <55 >02 <55 >05 <55 >00 <55 >0A <55 >0A <55 >00 <55", nullptr,
               [](const BoardMemory&, const BoardProtocol& b) {
                   // Here 05 00 gives the start, while the two 0A bytes fill the division counts
                   // as single bytes.
                   const auto& c = b.limitSwitch().channel(2);
                   EXPECT_EQ(c.kind, LimitSwitch::Channel::Kind::PulseTrain);
                   EXPECT_EQ(c.on, 5);
                   EXPECT_EQ(c.onDivisions, 10);
                   EXPECT_EQ(c.offDivisions, 10);
               }},
        Golden{"RecallChannel", ">FF <55 >09 <55 >03 <55 >55 <01 >55 <2C >55 <01",
               [](BoardMemory&, BoardProtocol& b) {
                   // 300 is 0x012C, which comes back in the last two replies as 2C 01.
                   b.limitSwitch().setChannel(3, {LimitSwitch::Channel::Kind::Setpoint, 300, 20, 0, 0});
                   b.limitSwitch().setRawPosition(310);
               }},
        Golden{"RecallMissingChannelRefused", ">FF <55 >09 <55 >10 <00 >FF <55"},
        Golden{"ConfigurationBlockThenUpload", kUploadTrace.c_str()},
        Golden{"AttentionInsideValueRepliesLeaves", ">FF <55 >48 <55 >FF <55 >01 <55"}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes ints so that a test can pass an int variable in braces, which a list of bytes would reject
// as narrowing. Only the low eight bits are kept.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

TEST(ProtocolFaults, SilentBoardAnswersNothingAndIgnoresWhatItHears)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    board.faults().silent = true;
    EXPECT_EQ(boardtest::feed(board, bytes({0xFF, 0x01})), ">FF >01");
    // Each host byte that goes unanswered counts as one injected fault.
    EXPECT_EQ(board.stats().faultsInjected, 2u);
    board.faults().silent = false;
    // The 0x01 heard while silent did not start read mode.
    EXPECT_EQ(boardtest::feed(board, bytes({0x07})), ">07 <00");
}

// The counter falls by one with each spoiled reply, here 0F in place of 55, and the third reply is
// right again.
TEST(ProtocolFaults, WrongEchoesSpoilExactlyTheNextNReplies)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    board.faults().wrongEchoes = 2;
    EXPECT_EQ(boardtest::feed(board, bytes({0xFF, 0xFF, 0xFF})), ">FF <0F >FF <0F >FF <55");
    EXPECT_EQ(board.faults().wrongEchoes, 0);
    EXPECT_EQ(board.stats().faultsInjected, 2u);
    EXPECT_EQ(board.stats().bytesIn, 3u);
    // Spoiled replies are still sent, so they count as bytes out and as exchanges like good ones.
    EXPECT_EQ(board.stats().bytesOut, 3u);
    EXPECT_EQ(board.stats().exchanges, 3u);
}

TEST(ProtocolFaults, ASpoiledOrHeldReplyCanBeChosenByItsNumber)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    board.faults().wrongEchoes = 1;
    // Replies are numbered from 1, so the first two stay right and the third is spoiled.
    board.faults().wrongEchoesFrom = 3;
    board.faults().replyDelayMs = 2;
    board.faults().holdReplyAt = 2;
    board.faults().holdReplyMs = 1100;
    std::vector<int> delays;
    std::string replies;
    // Fed one byte at a time, because the board reports the delay of its last reply only.
    for (int b : {0xFF, 0xFF, 0xFF, 0xFF}) {
        replies += boardtest::feed(board, bytes({b})) + " ";
        delays.push_back(board.lastReplyDelayMs());
    }
    EXPECT_EQ(replies, ">FF <55 >FF <55 >FF <0F >FF <55 ");
    // The hold is added to the regular delay for the second reply alone: 2 + 1100 = 1102 ms.
    EXPECT_EQ(delays, (std::vector<int>{2, 1102, 2, 2}));
    // One spoiled and one held reply; the regular 2 ms delay does not count as a fault.
    EXPECT_EQ(board.stats().faultsInjected, 2u);
}

TEST(ProtocolFaults, HostWritesReachTheObserverAndSensitiveBytesAreMarked)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    std::vector<std::pair<int, int>> writes;
    memory.setHostWriteObserver([&](std::uint16_t a, std::uint8_t v) { writes.emplace_back(a, v); });
    // The check goes by memory address, and covers both bytes of the word at 1298.
    board.setSensitive([](std::uint16_t a) { return a == 1298 || a == 1299; });

    // Writes 0x39 to 0x0512, which is 1298. The echo repeats the data, so the reply is as
    // sensitive as the host byte.
    boardtest::feed(board, bytes({0xFF, 0x02, 0x05, 0x12, 0x39}));
    EXPECT_TRUE(board.lastHostByteSensitive());
    EXPECT_TRUE(board.lastReplySensitive());
    // The board is still in write mode, so the next address needs no new command. Address bytes
    // are not sensitive, and the mark from the last data byte must be gone.
    boardtest::feed(board, bytes({0x00, 0x07}));
    EXPECT_FALSE(board.lastHostByteSensitive());
    boardtest::feed(board, bytes({0x2A}));
    EXPECT_FALSE(board.lastHostByteSensitive());

    // The first 0xFF arrives where a high address byte is due and so leaves write mode; the second
    // is attention again before the read.
    boardtest::feed(board, bytes({0xFF, 0xFF, 0x01, 0x05}));
    EXPECT_FALSE(board.lastReplySensitive());
    // In a read the host sends only the address, and the reply carries the data, so just the reply
    // is marked.
    boardtest::feed(board, bytes({0x12}));
    EXPECT_FALSE(board.lastHostByteSensitive());
    EXPECT_TRUE(board.lastReplySensitive());

    // The observer saw the two writes in order and nothing from the read.
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{1298, 0x39}, {7, 0x2A}}));
}

TEST(ProtocolFaults, ResetReturnsToTheCommandState)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    // Stops in the middle of a write, with the high address byte taken and the low one due.
    // Without the reset the next 0x07 would be echoed as that low byte instead of refused.
    boardtest::feed(board, bytes({0xFF, 0x02, 0x00}));
    board.reset();
    EXPECT_EQ(boardtest::feed(board, bytes({0x07})), ">07 <00");
}

} // namespace
