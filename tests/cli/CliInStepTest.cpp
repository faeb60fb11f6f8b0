#include "CliTestSupport.h"

#include <map>

namespace kolven::test {
namespace {

// kolvenctl against kolven-board over a pty with line timing, with one reply held
// past the link's time-out, one echo spoiled, or every reply late: the values
// printed, the exit status and its reason, the target and the bytes a stray write
// would hit, and the next run.
class CliInStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(board.started()) << board.errors();
        ASSERT_EQ(board.control("pause"), "ok");
        for (const auto& [address, value] : kStart)
            ASSERT_EQ(board.control("set " + address + " " + value), "ok");
    }

    RunResult kolvenctl(std::vector<std::string> args)
    {
        std::vector<std::string> all = {"--folder", folder.path(), "--device", board.device()};
        all.insert(all.end(), args.begin(), args.end());
        return runProgram(KOLVENCTL_PROGRAM, all);
    }

    // The targets and the bytes a stray write of these operations could reach: the
    // ends of the pages of W1092 and B1011 (B1279, B1023) and of the pages that the
    // bytes of 600 and 700 name when taken for an address (B767, B22783, B48383).
    std::map<std::string, std::string> watched()
    {
        std::map<std::string, std::string> out;
        for (const auto& [address, value] : kStart)
            out[address] = board.get(address);
        return out;
    }

    const std::map<std::string, std::string> kStart = {{"W1092", "600"}, {"B1011", "5"}, {"B1023", "99"},
                                                       {"B1279", "17"},  {"B767", "18"}, {"B48383", "19"},
                                                       {"B22783", "20"}};
    TempFolder folder;
    BoardProcess board{{"--baud", "9600"}};
};

TEST_F(CliInStep, ReadWithOneReplyHeldPastTheTimeOutGivesTheRightValues)
{
    // Replies: the probe, the handshake's two, W1092's high echo, then its first data byte.
    ASSERT_EQ(board.control("fault delay 1100 5"), "ok");
    auto r = kolvenctl({"read", "W1092", "B1011", "W1092"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "600\n5\n600\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(watched(), kStart);
}

TEST_F(CliInStep, WriteWithASpoiledEchoOrAHeldReplyIsDoneWithoutAStrayByte)
{
    // Replies: the probe, the handshake's two, then the high, low and data byte of B1092.
    for (const char* fault :
         {"fault echo 1 4", "fault echo 1 5", "fault echo 1 6", "fault delay 1100 5", "fault delay 1100 6"}) {
        SCOPED_TRACE(fault);
        ASSERT_EQ(board.control("set W1092 600"), "ok");
        ASSERT_EQ(board.control(fault), "ok");
        auto r = kolvenctl({"write", "W1092", "700"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        auto expected = kStart;
        expected["W1092"] = "700";
        EXPECT_EQ(watched(), expected);
        ASSERT_EQ(board.control("fault none"), "ok");
        auto next = kolvenctl({"read", "W1092"});
        EXPECT_EQ(next.out, "700\n") << next.err;
    }
}

// The one case that still stores a stray byte: held at the high address byte, the
// resent 0xFF has become the low address byte, and the board stores whatever comes
// next. The link knows which byte: it is reported, and the run does not end with 0.
TEST_F(CliInStep, WriteWithTheHighAddressReplyHeldStoresOnlyAtTheEndOfItsPageAndSaysSo)
{
    ASSERT_EQ(board.control("fault delay 1100 4"), "ok");
    auto r = kolvenctl({"write", "W1092", "700"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "kolvenctl: B1279 may hold 255 after a late reply\n");
    auto expected = kStart;
    expected["W1092"] = "700";
    expected["B1279"] = "255";
    EXPECT_EQ(watched(), expected);
}

// A set-up download whose first element's high address echo comes late: the stray
// byte lies in the shift data, which the download does not write, so it is reported.
TEST_F(CliInStep, DownloadReportsAStrayByteOutsideItsElements)
{
    ASSERT_EQ(kolvenctl({"upload", "setup", "--out", folder.file("setup.sdt")}).status, 0);
    ASSERT_EQ(board.control("fault delay 1100 4"), "ok");
    auto r = kolvenctl({"--yes", "download", "setup", folder.file("setup.sdt")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("kolvenctl: B1023 may hold 255 after a late reply\n"), std::string::npos) << r.err;
    EXPECT_EQ(board.get("B1023"), "255");
}

TEST_F(CliInStep, EveryReplyLateIsAFailureWithItsReason)
{
    ASSERT_EQ(board.control("fault delay 1100"), "ok");
    auto r = kolvenctl({"read", "W1092"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0\n");
    EXPECT_NE(r.err.find("WARNING - Communication Error!: Cannot Set PLC Mode Within Target Board.\n"
                         "kolvenctl: read W1092: communication fault with the target board\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(watched(), kStart);
}

} // namespace
} // namespace kolven::test
