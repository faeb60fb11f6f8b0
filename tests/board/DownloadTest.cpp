/*
 * Plays byte conversations against a board in memory, where ">" marks a host byte and "<" a board
 * byte. boardtest::replay returns the conversation as it took place, so comparing it with its own
 * input checks the board's answers and their order. The stored bytes are then checked in the
 * memory and through the read mode.
 */
#include "BoardTestSupport.h"

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"

#include <gtest/gtest.h>

using kolven::board::BoardMemory;
using kolven::board::BoardProtocol;

namespace {

// Two records at 0x4000 and 0x4010 (the second holds 0xFF as data), then leave.
const char* kTwoRecords = ">FF <55 >03 <55 >03 >40 >00 >01 >FF >03 <46 >02 >40 >10 >AA >BB <B7 >FF <55";

// A record is count, address high, address low and data, answered with the low byte of their sum:
// 03+40+00+01+FF+03 = 0x146, so 46. The count decides where the data ends, which lets 0xFF pass as
// data.
TEST(Download, RecordsAreStoredAndEachAnsweredWithItsChecksum)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    EXPECT_EQ(boardtest::replay(board, kTwoRecords), kTwoRecords);
    EXPECT_FALSE(board.inDownloadMode());
    EXPECT_EQ(board.downloadRecords(), 2);
    EXPECT_EQ(memory.byte(0x4000), 0x01);
    EXPECT_EQ(memory.byte(0x4001), 0xFF);
    EXPECT_EQ(memory.byte(0x4002), 0x03);
    EXPECT_EQ(memory.byte(0x4010), 0xAA);
    EXPECT_EQ(memory.byte(0x4011), 0xBB);
}

TEST(Download, DownloadedImageReadsBackThroughReadMode)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    boardtest::replay(board, kTwoRecords);
    const char* upload = ">FF <55 >01 <55 >40 <40 >00 <01 >40 <40 >01 <FF >40 <40 >10 <AA >40 <40 >11 <BB";
    EXPECT_EQ(boardtest::replay(board, upload), upload);
}

TEST(Download, WrongChecksumFaultHitsOnlyRecordK)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    // Record 2 sums to 0x1B7, so its B7 goes out as B8 while record 1 keeps its 46.
    board.faults().wrongChecksumRecord = 2;
    EXPECT_EQ(boardtest::replay(board, kTwoRecords),
              ">FF <55 >03 <55 >03 >40 >00 >01 >FF >03 <46 >02 >40 >10 >AA >BB <B8 >FF <55");
    EXPECT_EQ(board.stats().faultsInjected, 1u);
}

TEST(Download, EmptyRecordSendsNothingAndModeHoldsUntilAttention)
{
    BoardMemory memory;
    BoardProtocol board(memory);
    boardtest::replay(board, ">FF >03");
    EXPECT_TRUE(board.inDownloadMode());
    EXPECT_EQ(boardtest::replay(board, ">00 >00"), ">00 >00");
    EXPECT_TRUE(board.inDownloadMode());
    // Where a count is expected, 0xFF ends the mode instead of announcing 255 bytes.
    EXPECT_EQ(boardtest::replay(board, ">FF <55"), ">FF <55");
    EXPECT_FALSE(board.inDownloadMode());
}

} // namespace
