/*
 * Pins down the byte traffic of reads and writes, and the texts and flags a caller gets back. In
 * the logs '>' marks a host byte and '<' the reply: 0xFF answered by 55 opens a handshake, 01 or
 * 02 selects reading or writing, and then each memory byte takes its high address, its low address
 * and, for a write, the data. The board echoes what it gets, except that a read answers the low
 * address with the stored byte. The link remembers its mode between calls, so the expected log
 * depends on what ran before. Tests that need only the later traffic clear the log first.
 */
#include "tests/support/LinkRig.h"
#include "tests/support/TestNames.h"
#include "tests/support/TestPorts.h"
#include "tests/support/TraceLog.h"

#include <gtest/gtest.h>

using kolven::test::LinkRig;

namespace {

class Wire : public ::testing::Test {
protected:
    void SetUp() override { bench.goOnline(); }
    LinkRig bench;
};

TEST_F(Wire, WordReadFromIdleLinkThenRepeatedWithoutHandshake)
{
    bench.memory.setWord(98, 0x1234);
    EXPECT_EQ(bench.link.RSRead("W98"), "4660");
    // A word is read as two separate bytes, low byte first: 98 is 0x62 and gives 34, 99 is 0x63
    // and gives 12, and 0x1234 is 4660.
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >00 <00 >62 <34 >00 <00 >63 <12");

    bench.port.clearLog();
    EXPECT_EQ(bench.link.RSRead("W98"), "4660");
    // The link is still in read mode, so the handshake is left out and the address bytes follow
    // directly.
    EXPECT_EQ(bench.log(), ">00 <00 >62 <34 >00 <00 >63 <12");
    EXPECT_FALSE(bench.link.CommError);
}

TEST_F(Wire, DoubleWordWriteSplitsTheValueInDecimal)
{
    bench.link.RSWrite("D1100", "123456");
    // The value is split by 10000, not by 65536: 123456 is 12 * 10000 + 3456. The remainder 3456
    // is 0x0D80 and goes to 1100 (0x044C) as 80 0D; the quotient 12 follows at 1102 as 0C 00.
    EXPECT_EQ(bench.log(), ">FF <55 >02 <55 >04 <04 >4C <4C >80 <80 >04 <04 >4D <4D >0D <0D >04 <04 >4E <4E >0C <0C "
                           ">04 <04 >4F <4F >00 <00");
    EXPECT_EQ(bench.memory.dword(1100), 123456u);
    EXPECT_TRUE(bench.prompter.prompts.empty());
}

TEST_F(Wire, FlagWriteReadsTheByteThenWritesItWithTheBitSet)
{
    bench.memory.setByte(135, 0x40);
    bench.link.RSWrite("F825", "1");
    // A flag is one bit of a byte, so the byte must be read first to keep its other bits: 0x40
    // with bit 1 set is 0x42. Going from reading to writing costs a second handshake.
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >00 <00 >87 <40 >FF <55 >02 <55 >00 <00 >87 <87 >42 <42");
    EXPECT_EQ(bench.memory.byte(135), 0x42);
}

TEST_F(Wire, SwitchingBetweenReadAndWriteCostsAHandshakeEachTime)
{
    bench.link.RSRead("B7");
    bench.link.RSRead("B8");
    bench.link.RSWrite("B7", "1");
    bench.link.RSWrite("B8", "2");
    bench.link.RSRead("B7");
    // Five accesses need only three handshakes: one for the two reads, one for the two writes and
    // one for the last read, which also shows the 1 written before.
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >00 <00 >07 <00 >00 <00 >08 <00 "
                           ">FF <55 >02 <55 >00 <00 >07 <07 >01 <01 >00 <00 >08 <08 >02 <02 "
                           ">FF <55 >01 <55 >00 <00 >07 <01");
}

struct ReadCase {
    const char* address;
    std::uint16_t at;
    // Bytes in memory order from `at` upwards, so the low byte of a word comes first.
    std::vector<std::uint8_t> stored;
    const char* result;
};

class Reads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reads, AssembleTheValueFromTheBytesRead)
{
    const auto& c = GetParam();
    LinkRig bench;
    bench.goOnline();
    for (std::size_t i = 0; i < c.stored.size(); ++i)
        bench.memory.setByte(static_cast<std::uint16_t>(c.at + i), c.stored[i]);
    EXPECT_EQ(bench.link.RSRead(c.address), c.result) << c.address;
    EXPECT_FALSE(bench.link.CommError);
}

// D0 holds the largest double word: 0x270F is 9999 and 0xFFFF is 65535, so 65535 * 10000 + 9999 =
// 655359999. The flag rows fit byte 32 + n / 8, bit n % 8: 825 is 8 * 103 + 1, hence byte 135, bit
// 1. 65279 is 0xFEFF, the last address whose high byte is not 0xFF, the byte that opens a
// handshake.
INSTANTIATE_TEST_SUITE_P(Kinds, Reads,
                         ::testing::Values(ReadCase{"B7", 7, {0xFF}, "255"}, ReadCase{"W10", 10, {0xE8, 0x03}, "1000"},
                                           ReadCase{"D0", 0, {0x0F, 0x27, 0xFF, 0xFF}, "655359999"},
                                           // The low word is not checked against 10000: 1 * 10000 + 12000.
                                           ReadCase{"D20", 20, {0xE0, 0x2E, 0x01, 0x00}, "22000"},
                                           ReadCase{"B120.3", 120, {0x08}, "1"}, ReadCase{"B120.3", 120, {0xF7}, "0"},
                                           ReadCase{"F825", 135, {0x02}, "1"}, ReadCase{"F830", 135, {0xBF}, "0"},
                                           ReadCase{"W5.7", 5, {0x80}, "1"}, ReadCase{"1F00H", 0x1F00, {0x5A}, "90"},
                                           ReadCase{"X30", 32, {0x11}, "17"}, ReadCase{"B65279", 65279, {0x33}, "51"}),
                         [](const auto& info) {
                             return kolven::test::nameOf(info.param.address) + "_Is" + info.param.result;
                         });

TEST(Reads, OfAnAddressBeyondTheWireGiveZeroAndSendNothing)
{
    LinkRig bench;
    bench.goOnline();
    // W65535 and D65533 start within 16 bits, but their last byte would be 65536. The last three
    // have no usable number. A read reports none of this: the caller sees a plain "0", whereas a
    // write to such an address shows a box.
    for (const char* address : {"W65535", "D65533", "B65536", "W-1", "Bx.3", "FZ"}) {
        EXPECT_EQ(bench.link.RSRead(address), "0") << address;
        EXPECT_EQ(bench.log(), "") << address;
    }
    EXPECT_FALSE(bench.link.CommError);
    EXPECT_TRUE(bench.prompter.prompts.empty());
}

struct WriteCase {
    const char* address;
    const char* text;
    const char* refusal; // empty when the write goes through
    // Used with `expected` only when the write goes through; refused rows leave them 0 and empty.
    std::uint16_t at;
    std::vector<std::uint8_t> expected;
};

class Writes : public ::testing::TestWithParam<WriteCase> {};

TEST_P(Writes, FilterTheTextAndCheckTheRange)
{
    const auto& c = GetParam();
    LinkRig bench;
    bench.goOnline();
    // Seeded for the bit rows, which must keep the other bits: 0x81 with bit 3 set is 0x89, and
    // with bit 7 cleared 0x01. The other rows do not touch this byte.
    bench.memory.setByte(120, 0x81);
    bench.link.RSWrite(c.address, c.text);
    if (*c.refusal) {
        ASSERT_EQ(bench.prompter.prompts.size(), 1u) << c.address << " " << c.text;
        const auto& box = bench.prompter.prompts[0];
        EXPECT_EQ(box.title, "ENTRY ALERT");
        EXPECT_EQ(box.text, std::string("Error:\r") + c.refusal);
        EXPECT_EQ(box.buttons, kolven::Buttons::Ok);
        EXPECT_EQ(box.icon, kolven::Icon::Critical);
        // This holds for bit addresses too: the text "2" is refused before the byte is read.
        EXPECT_EQ(bench.log(), "") << "nothing is sent for a refused write";
    } else {
        EXPECT_TRUE(bench.prompter.prompts.empty()) << c.address << " " << c.text;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(bench.memory.byte(static_cast<std::uint16_t>(c.at + i)), c.expected[i])
                << c.address << " " << c.text << " byte " << i;
    }
    EXPECT_FALSE(bench.link.CommError);
}

// Commas, points, blanks, percent and degree signs are dropped before the number is formed, so
// "12.5" becomes 125 and an empty text 0. The degree sign passes as UTF-8 (C2 B0) and as the
// single byte B0, but a lone C2 is refused. 655360000 would need 65536 as its upper word, one too
// many. The row of 23 digits exceeds 64 bits and must still end as a range error, not as a wrapped
// value.
INSTANTIATE_TEST_SUITE_P(
    Texts, Writes,
    ::testing::Values(WriteCase{"W10", "", "", 10, {0x00, 0x00}}, WriteCase{"W10", "1,000", "", 10, {0xE8, 0x03}},
                      WriteCase{"W10", "12.5", "", 10, {0x7D, 0x00}}, WriteCase{"W10", " 45 % ", "", 10, {0x2D, 0x00}},
                      WriteCase{"W10", "45\xC2\xB0", "", 10, {0x2D, 0x00}},
                      WriteCase{"W10", "45\xB0", "", 10, {0x2D, 0x00}}, WriteCase{"W10", "65535", "", 10, {0xFF, 0xFF}},
                      WriteCase{"B7", "255", "", 7, {0xFF}},
                      WriteCase{"D0", "655359999", "", 0, {0x0F, 0x27, 0xFF, 0xFF}},
                      WriteCase{"B120.3", "1", "", 120, {0x89}}, WriteCase{"B120.7", "0", "", 120, {0x01}},
                      WriteCase{"B65279", "9", "", 65279, {0x09}},
                      WriteCase{"W10", "-5", "Only Numerical Data Allowed.", 0, {}},
                      WriteCase{"W10", "1e3", "Only Numerical Data Allowed.", 0, {}},
                      WriteCase{"W10", "12\xC2", "Only Numerical Data Allowed.", 0, {}},
                      WriteCase{"B7", "256", "Entry out of Range (0-255).", 0, {}},
                      WriteCase{"W10", "65536", "Entry out of Range (0-65,535).", 0, {}},
                      WriteCase{"D0", "655360000", "Entry out of Range (0-655,359,999).", 0, {}},
                      WriteCase{"D0", "99999999999999999999999", "Entry out of Range (0-655,359,999).", 0, {}},
                      WriteCase{"B120.3", "2", "Enter 0 or 1 Only.", 0, {}},
                      WriteCase{"W65535", "1", "Address out of Range (0-65535).", 0, {}},
                      WriteCase{"D65533", "1", "Address out of Range (0-65535).", 0, {}},
                      WriteCase{"Bx.3", "1", "Invalid Address.", 0, {}}),
    [](const auto& info) {
        return kolven::test::nameOf(info.param.address) + "_" + kolven::test::nameOf(info.param.text);
    });

// Bits 8 and 9 lie beyond the byte: they read as 0; writing 1 would need a
// value above 255, and writing 0 puts the byte back as it was read.
TEST_F(Wire, BitsEightAndNineLieOutsideTheByte)
{
    bench.memory.setByte(120, 0xFF);
    EXPECT_EQ(bench.link.RSRead("B120.8"), "0");
    EXPECT_EQ(bench.link.RSRead("X120.9"), "0");
    // The bit number is not checked before sending: the byte is read both times, and the result is
    // 0 although all its eight bits are set.
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >00 <00 >78 <FF >00 <00 >78 <FF");

    bench.port.clearLog();
    bench.link.RSWrite("B120.8", "1");
    ASSERT_EQ(bench.prompter.prompts.size(), 1u);
    // Setting bit 8 adds 256 to the 255 just read; 511 does not fit a byte, so the range check
    // refuses it after the read and before any write.
    EXPECT_EQ(bench.prompter.prompts[0].text, "Error:\rEntry out of Range (0-255).");
    EXPECT_EQ(bench.log(), ">00 <00 >78 <FF") << "only the read of the current byte";

    bench.port.clearLog();
    bench.link.RSWrite("B120.9", "0");
    // The refused write left the link in read mode, hence no handshake before this read. The write
    // that follows needs one.
    EXPECT_EQ(bench.log(), ">00 <00 >78 <FF >FF <55 >02 <55 >00 <00 >78 <78 >FF <FF");
    EXPECT_EQ(bench.memory.byte(120), 0xFF);
    EXPECT_EQ(bench.prompter.prompts.size(), 1u);
    EXPECT_FALSE(bench.link.CommError);
}

TEST_F(Wire, BitWriteKeepsTheOtherBitsAlsoWhenTheByteWasJustRead)
{
    bench.memory.setByte(120, 0xA1);
    EXPECT_EQ(bench.link.RSRead("B120"), "161");
    bench.port.clearLog();
    bench.link.RSWrite("B120.3", "1");
    // The read of the current byte reuses read mode; then the write handshake.
    EXPECT_EQ(bench.log(), ">00 <00 >78 <A1 >FF <55 >02 <55 >00 <00 >78 <78 >A9 <A9");
    EXPECT_EQ(bench.memory.byte(120), 0xA9);
}

TEST_F(Wire, ReadAfterARefusedWriteElsewhereStillReadsItsOwnAddress)
{
    bench.memory.setWord(98, 0x0102);
    bench.link.RSRead("W98");
    bench.link.RSWrite("B7", "256");
    bench.port.clearLog();
    EXPECT_EQ(bench.link.RSRead("W98"), "258");
    // No handshake appears, so the refused write changed neither the mode nor the address of the
    // next read. 0x0102 is 258.
    EXPECT_EQ(bench.log(), ">00 <00 >62 <02 >00 <00 >63 <01");
}

TEST_F(Wire, ReadWhileFaultedSendsNothingAndShowsNothing)
{
    // Set by hand: the flag alone must stop both reads and writes, without any failed exchange
    // before it.
    bench.link.CommError = true;
    EXPECT_EQ(bench.link.RSRead("W98"), "0");
    bench.link.RSWrite("W98", "5");
    EXPECT_EQ(bench.log(), "");
    EXPECT_TRUE(bench.prompter.prompts.empty());
    EXPECT_EQ(bench.memory.word(98), 0);
}

class Echoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link talks to the tampering port, which passes the bytes on to bench.port. The log
        // is kept below the tampering, so it shows what the board really sent, not the spoiled
        // reply the link saw.
        bench.link.OpenRSComm(tamper);
        bench.port.clearLog();
    }
    LinkRig bench;
    // Declared after the bench because its initialiser needs bench.port to exist.
    kolven::test::TamperPort tamper{bench.port};
};

TEST_F(Echoes, WrongHighEchoInAReadGivesZeroAndANewHandshakeNextTime)
{
    bench.memory.setWord(98, 0x0304);
    bench.link.RSRead("W98");
    bench.port.clearLog();
    // Replies are counted from 1, starting at this call. The link is already in read mode, so the
    // first reply is the echo of the high address byte.
    tamper.spoilReplies({1});
    EXPECT_EQ(bench.link.RSRead("W98"), "0");
    // The board still waits for a low byte: 0xFF completes its read (of byte 0x00FF) at once.
    EXPECT_EQ(bench.log(), ">00 <00 >FF <00");
    bench.port.clearLog();
    EXPECT_EQ(bench.link.RSRead("W98"), "772");
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >00 <00 >62 <04 >00 <00 >63 <03");
    EXPECT_FALSE(bench.link.CommError);
}

TEST_F(Echoes, DataEchoWrongOnceIsRepairedByTheRepeat)
{
    // Replies: FF, 02, high, low, data of the first byte.
    tamper.spoilReplies({5});
    bench.link.RSWrite("W10", "258");
    // The repeat starts over with a new handshake for the same byte, and only then goes on to the
    // second one. 258 is 0x0102, so 02 goes to address 10 and 01 to address 11.
    EXPECT_EQ(bench.log(), ">FF <55 >02 <55 >00 <00 >0A <0A >02 <02 "
                           ">FF <55 >02 <55 >00 <00 >0A <0A >02 <02 >00 <00 >0B <0B >01 <01");
    EXPECT_EQ(bench.memory.word(10), 258);
    EXPECT_FALSE(bench.link.CommError);
    EXPECT_TRUE(bench.prompter.prompts.empty());
}

TEST_F(Echoes, SecondEchoFailureEndsTheWriteWithoutAThirdAttempt)
{
    // The first attempt takes replies 1 to 5 and the repeat 6 to 10, so 5 and 10 are the data
    // echoes of both attempts.
    tamper.spoilReplies({5, 10});
    bench.link.RSWrite("W10", "258");
    // The write stops at its first byte: address 11 is not sent. Neither the fault flag nor a box
    // reports this.
    EXPECT_EQ(bench.log(), ">FF <55 >02 <55 >00 <00 >0A <0A >02 <02 >FF <55 >02 <55 >00 <00 >0A <0A >02 <02");
    EXPECT_FALSE(bench.link.CommError);
    EXPECT_TRUE(bench.prompter.prompts.empty());
    bench.port.clearLog();
    bench.link.RSWrite("W10", "1");
    // These 11 characters cover the attention byte, its reply and the write command.
    EXPECT_EQ(bench.log().substr(0, 11), ">FF <55 >02") << "the failed write left write mode";
}

TEST_F(Echoes, BitWriteWhoseReadFailsWritesNothing)
{
    bench.memory.setByte(120, 0x00);
    // Reply 3, after those to FF and 01, is the echo of the high address byte in the read that
    // precedes the bit write. Without a valid old byte there is nothing to merge the bit into, so
    // no write handshake follows.
    tamper.spoilReplies({3});
    bench.link.RSWrite("B120.3", "1");
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >00 <00 >FF <00");
    EXPECT_EQ(bench.memory.byte(120), 0x00);
    EXPECT_FALSE(bench.link.CommError);
}

// What the link tells a caller about the board's refusals, access by access.
struct RefusalCase {
    const char* name;
    const char* address;
    const char* value; // nullptr for a read
    std::vector<int> spoiled;
    bool readRefused;
    bool writeFailed;
};

// Takes the parameter through WithParamInterface because Echoes already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class Refusals : public Echoes, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, LinkTellsARefusedReadFromARefusedWrite)
{
    // Replies after going on line: FF, then the mode command, then the access's own.
    const auto& c = GetParam();
    tamper.spoilReplies(c.spoiled);
    if (c.value)
        bench.link.RSWrite(c.address, c.value);
    else
        bench.link.RSRead(c.address);
    EXPECT_EQ(bench.link.LastReadRefused(), c.readRefused);
    EXPECT_EQ(bench.link.LastWriteFailed(), c.writeFailed);
    EXPECT_FALSE(bench.link.CommError);
}

// In a read of W98, replies 3 and 5 echo the high address byte of each memory byte and can be
// checked. Replies 4 and 6 are data with nothing to compare them to, so spoiling them goes
// unnoticed. A bit write that fails in its read counts as a refused read, not as a failed write.
INSTANTIATE_TEST_SUITE_P(Accesses, Refusals,
                         ::testing::Values(RefusalCase{"CleanRead", "W98", nullptr, {}, false, false},
                                           RefusalCase{"ReadHighEchoWrong", "W98", nullptr, {3}, true, false},
                                           RefusalCase{"SecondByteHighEchoWrong", "W98", nullptr, {5}, true, false},
                                           RefusalCase{"DataByteIsNotAnEcho", "W98", nullptr, {4, 6}, false, false},
                                           RefusalCase{"WriteEchoesAreNotReads", "W10", "5", {5, 10}, false, true},
                                           RefusalCase{"BitWriteWhoseReadIsRefused", "B120.3", "1", {3}, true, false},
                                           RefusalCase{"CleanBitWrite", "B120.3", "1", {}, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Echoes, ARefusalIsForgottenByTheNextRead)
{
    tamper.spoilReplies({3});
    bench.link.RSRead("W98");
    ASSERT_TRUE(bench.link.LastReadRefused());
    // FaultCode makes a read of its own, and its success clears the refusal left by W98.
    EXPECT_EQ(bench.link.FaultCode(), 0);
    EXPECT_FALSE(bench.link.LastReadRefused());
}

} // namespace
