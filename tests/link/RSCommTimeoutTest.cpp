/*
 * Measures how the link behaves when replies are missing, late or spoiled, using the rig's test
 * clock so that seconds of waiting can be compared exactly. The fixture brings the link online,
 * then records each traced byte with its time; tests switch on a fault, issue a read, and compare
 * send times and prompt times with the start. Answers for the prompts are queued before the read,
 * since the read returns only after the dialogs are over. Tests outside the fixture need another
 * starting point, such as a port not yet open or a scripted one.
 */
#include "tests/support/LinkRig.h"
#include "tests/support/TestNames.h"
#include "tests/support/TestPorts.h"
#include "tests/support/TraceLog.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kolven::Answer;
using kolven::test::LinkRig;
using kolven::test::TraceLog;

namespace {

const char* const kNoAnswerText = "Cannot Communicate with Target Board.\r"
                                  "Verify RS-232 Cable is Connected Between\r"
                                  "COMM Port and PROG Port.";

class Timeouts : public ::testing::Test {
protected:
    // The order matters: going online comes before the trace is attached, so the opening handshake
    // is not recorded, and the start is taken last, so the first byte a test sends is at 0 s.
    void SetUp() override
    {
        bench.goOnline();
        trace.attach(bench.link, bench.clock);
        start = bench.clock.now();
    }
    // Times of the host bytes, relative to the start.
    std::vector<std::pair<std::string, kolven::Duration>> sentTimes() const
    {
        // Tokens start with > for host bytes and < for replies; only the former are kept.
        std::vector<std::pair<std::string, kolven::Duration>> out;
        for (const auto& e : trace.entries)
            if (e.token[0] == '>')
                out.emplace_back(e.token, e.at - start);
        return out;
    }
    LinkRig bench;
    TraceLog trace;
    kolven::TimePoint start;
};

TEST_F(Timeouts, SilentBoardGetsThreePeriodsThenTheDialogAndCancelFaultsTheLink)
{
    bench.protocol.faults().silent = true;
    EXPECT_EQ(bench.link.RSRead("W98"), "0");

    using Sent = std::vector<std::pair<std::string, kolven::Duration>>;
    // The waits are 1 s, 2 s and 2 s: the attention byte goes out at 0, 1 and 3 s, and the box
    // comes at 5 s instead of a fourth byte.
    EXPECT_EQ(sentTimes(), (Sent{{">FF", 0s}, {">FF", 1s}, {">FF", 3s}}));
    ASSERT_EQ(bench.prompter.prompts.size(), 1u);
    const auto& box = bench.prompter.prompts[0];
    EXPECT_EQ(box.title, "WARNING - Communication Error!");
    EXPECT_EQ(box.text, kNoAnswerText);
    EXPECT_EQ(box.buttons, kolven::Buttons::RetryCancel);
    EXPECT_EQ(box.icon, kolven::Icon::Critical);
    EXPECT_EQ(box.at - start, 5s);
    EXPECT_TRUE(bench.link.CommError);
    EXPECT_TRUE(bench.link.CommErrorAlert);

    // Emptied so that a single byte sent by the second read would show. The prompt count stays at
    // 1 for the same reason: the fault was already reported.
    trace.entries.clear();
    EXPECT_EQ(bench.link.RSRead("W98"), "0");
    EXPECT_TRUE(trace.entries.empty()) << "a faulted link sends nothing";
    EXPECT_EQ(bench.prompter.prompts.size(), 1u);
}

TEST_F(Timeouts, RetryWaitsOnForAnotherRound)
{
    bench.protocol.faults().silent = true;
    bench.prompter.answerNext(Answer::Retry);
    bench.prompter.answerNext(Answer::Cancel);
    EXPECT_EQ(bench.link.RSRead("W98"), "0");

    using Sent = std::vector<std::pair<std::string, kolven::Duration>>;
    // Retry at 5 s sends nothing by itself. It starts three more waits of 2 s, with bytes at 7 and
    // 9 s and the second box at 11 s.
    EXPECT_EQ(sentTimes(), (Sent{{">FF", 0s}, {">FF", 1s}, {">FF", 3s}, {">FF", 7s}, {">FF", 9s}}));
    ASSERT_EQ(bench.prompter.prompts.size(), 2u);
    EXPECT_EQ(bench.prompter.prompts[0].at - start, 5s);
    EXPECT_EQ(bench.prompter.prompts[1].at - start, 11s);
    EXPECT_TRUE(bench.link.CommError);
}

TEST_F(Timeouts, ReplyWaitedCountsFromTheByteThatGotNoReplyToItsEnd)
{
    // This read gets the handshake done, so the later read does not open with 0xFF. Each 0xFF the
    // callback sees is therefore a resend; a first 0xFF would put an extra entry at the head of
    // the list.
    bench.link.RSRead("W98");
    EXPECT_EQ(bench.link.engine().replyWaited(), 0s) << "nothing is awaited between two accesses";

    std::vector<kolven::Duration> waited;
    bench.link.setTrace([&](char direction, std::uint8_t value, bool) {
        if (direction == '>' && value == 0xFF)
            waited.push_back(bench.link.engine().replyWaited());
    });
    // Runs while the box is open, which adds the third value, 5 s, after the two resends.
    bench.prompter.during = [&](const auto&) { waited.push_back(bench.link.engine().replyWaited()); };
    bench.protocol.faults().silent = true;
    EXPECT_EQ(bench.link.RSRead("W1092"), "0");
    // Resent at 1 s and 3 s, the box at 5 s: all counted from the byte that got no reply.
    EXPECT_EQ(waited, (std::vector<kolven::Duration>{1s, 3s, 5s}));
    EXPECT_EQ(bench.link.engine().replyWaited(), 0s);
}

TEST(Resynchronisation, LateReplyToTheProbeIsDrainedWithTheReplyToTheResentAttentionByte)
{
    // Every reply comes after 1.5 s: the first time-out (at 1 s) resends 0xFF; the
    // late reply at 1.5 s clears the fault, and the reply to the resent byte (at
    // 2.5 s) is waited for and taken off the line, so that no later exchange reads it.
    LinkRig bench;
    // Attached before the port is opened, unlike in the fixture, because the opening handshake is
    // what is timed here.
    TraceLog trace;
    trace.attach(bench.link, bench.clock);
    auto start = bench.clock.now();
    bench.protocol.faults().replyDelayMs = 1500;
    bench.link.OpenRSComm(bench.port);
    EXPECT_TRUE(bench.link.OnlineMode);
    EXPECT_FALSE(bench.link.CommError);
    EXPECT_FALSE(bench.link.CommErrorAlert);
    EXPECT_TRUE(bench.prompter.prompts.empty());
    ASSERT_EQ(trace.text(), ">FF >FF <55 <55");
    EXPECT_EQ(trace.entries[1].at - start, 1s);
    EXPECT_EQ(trace.entries[2].at - start, 1500ms);
    EXPECT_EQ(trace.entries[3].at - start, 2500ms);
    EXPECT_EQ(bench.port.bytesWaiting(), 0);
}

TEST(Retry, ReplyThatArrivesAfterRetryRecoversTheLink)
{
    LinkRig bench;
    kolven::test::ScriptPort port;
    // The port shares the rig's clock, so both sides see the same time.
    port.clock = &bench.clock;
    bool silent = false;
    port.respond = [&](std::uint8_t b) -> std::optional<std::uint8_t> {
        // The board model receives every byte even while silent, and only its reply is withheld.
        // Its state thus keeps in step with what the host has sent.
        auto reply = bench.protocol.receive(b);
        return silent ? std::nullopt : reply;
    };
    bench.link.OpenRSComm(port);
    ASSERT_TRUE(bench.link.OnlineMode);

    bench.memory.setByte(98, 42);
    silent = true;
    bench.prompter.answerNext(Answer::Retry);
    bench.prompter.during = [&](const kolven::test::Prompt&) {
        // The board comes back while the box is open; its answer to 0xFF is on the way.
        silent = false;
        port.inject(0x55);
    };
    // The value set above, not "0", shows that the interrupted read itself carries on after Retry
    // and completes.
    EXPECT_EQ(bench.link.RSRead("B98"), "42");
    EXPECT_EQ(bench.prompter.prompts.size(), 1u);
    EXPECT_FALSE(bench.link.CommError);
    EXPECT_FALSE(bench.link.CommErrorAlert);
}

TEST_F(Timeouts, ModeHandshakeThatNeverCompletesAsksAndCancelClosesTheLink)
{
    // Every reply comes back spoiled after 100 ms: 0xFF is never answered 0x55.
    bench.protocol.faults().replyDelayMs = 100;
    // A count far above the number of exchanges in this test, so the spoiling does not run out
    // before the second box.
    bench.protocol.faults().wrongEchoes = 1000000;
    bench.prompter.answerNext(Answer::Retry);
    bench.prompter.answerNext(Answer::Cancel);
    // Set so that the false checked at the end must come from this read.
    bench.link.OnlineMode = true;
    EXPECT_EQ(bench.link.RSRead("W98"), "0");

    ASSERT_EQ(bench.prompter.prompts.size(), 2u);
    for (const auto& box : bench.prompter.prompts) {
        EXPECT_EQ(box.title, "WARNING - Communication Error!");
        EXPECT_EQ(box.text, "Cannot Set PLC Mode Within Target Board.");
        EXPECT_EQ(box.buttons, kolven::Buttons::RetryCancel);
        EXPECT_EQ(box.icon, kolven::Icon::Critical);
    }
    // Replies do arrive, so the silence time-outs do not apply; the handshake has a limit of its
    // own, 2 s a round. At 100 ms a reply, a round has room for 20 attempts.
    EXPECT_EQ(bench.prompter.prompts[0].at - start, 2s);
    EXPECT_EQ(bench.prompter.prompts[1].at - start, 4s);
    EXPECT_TRUE(bench.link.CommError);
    EXPECT_FALSE(bench.link.OnlineMode);
    EXPECT_FALSE(bench.port.isOpen());
    // The last attempt goes out at 3900 ms and its spoiled reply lands at 4 s, with the second
    // box. A goodbye byte on closing would be a later entry than this one.
    EXPECT_EQ(sentTimes().back().second, 3900ms) << "closing a faulted link sends nothing";
}

TEST_F(Timeouts, PulledCableFailsTheExchangeAtOnceAndClosesThePort)
{
    bench.port.unplug();
    EXPECT_EQ(bench.link.RSRead("W98"), "0");
    EXPECT_TRUE(bench.link.CommError);
    EXPECT_FALSE(bench.port.isOpen());
    EXPECT_TRUE(bench.prompter.prompts.empty());
    // The test clock has not moved, so no time-out was waited for: a lost port is told apart from
    // a silent board.
    EXPECT_EQ(bench.clock.now(), start);
}

TEST(ClosedPort, ExchangeWithoutAnOpenPortFaultsTheLinkSilently)
{
    LinkRig bench;
    EXPECT_EQ(bench.link.RSRead("W98"), "0");
    EXPECT_TRUE(bench.link.CommError);
    EXPECT_EQ(bench.log(), "");
    EXPECT_TRUE(bench.prompter.prompts.empty());
}

} // namespace
