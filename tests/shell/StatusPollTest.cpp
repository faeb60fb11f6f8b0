/*
 * Runs StatusPoll against the in-process board and checks the panel text, the global
 * gSystemMessage, the prompts raised and the traffic on the port. A tick looks at the link's state
 * first; on line and without a comm fault it reads the fault code, and goes on to the alarm word
 * only when that code is 0. Faults raise one alert per episode, which lasts until a tick finds
 * both values clear. A tick that starts while another one or a link transfer is under way returns
 * false and changes nothing.
 */
#include "ShellTestSupport.h"

#include "shell/core/AppState.h"
#include "shell/core/StatusPoll.h"

namespace kolven::test {
namespace {

constexpr std::uint16_t kFaultCodeByte = 8176;
constexpr std::uint16_t kAlarmWord = 98;
const std::string kBlock = std::string(30, '-') + " ALARM MESSAGE " + std::string(30, '-') + "\r\n";

class StatusPollTest : public LinkFixture {
protected:
    StatusPoll poll;
};

TEST_F(StatusPollTest, OfflineWithAndWithoutCommFault)
{
    EXPECT_EQ(poll.panelText(), "System Message:");
    EXPECT_TRUE(poll.tick(link, prompter));
    EXPECT_EQ(poll.panelText(), "System Message:  Program is Currently OFFLINE");
    EXPECT_EQ(gSystemMessage, "Set-up Program is Currently OFFLINE");

    // The fault flag alone changes the panel but not the message; the alarm block also needs
    // setCommFaultOffline(true), as the next test shows.
    link.CommError = true;
    EXPECT_TRUE(poll.tick(link, prompter));
    EXPECT_EQ(poll.panelText(), "System Message:  Comm Fault with K6290");
    EXPECT_EQ(gSystemMessage, "Set-up Program is Currently OFFLINE");
    EXPECT_TRUE(port.log().empty());
    EXPECT_TRUE(prompter.prompts.empty());
}

// Off line after a fault the message is an alarm block that says what to check;
// off line by choice it keeps the plain text even with the fault flag still set.
TEST_F(StatusPollTest, OfflineAfterAFaultShowsTheCommFaultBlock)
{
    link.CommError = true;
    poll.setCommFaultOffline(true);
    EXPECT_TRUE(poll.tick(link, prompter));
    EXPECT_EQ(poll.panelText(), "System Message:  Comm Fault with K6290");
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this heading.
    EXPECT_EQ(gSystemMessage.rfind(std::string(30, '-') + " COMM FAULT " + std::string(30, '-') + "\r\n", 0), 0u);
    EXPECT_NE(gSystemMessage.find("Comm Fault with K6290\r\nCheck the cable, and the port in Edit > Comm Port."),
              std::string::npos);

    poll.setCommFaultOffline(false);
    EXPECT_TRUE(poll.tick(link, prompter));
    EXPECT_EQ(gSystemMessage, "Set-up Program is Currently OFFLINE");
    EXPECT_TRUE(port.log().empty());
}

TEST_F(StatusPollTest, NormalReadsFaultCodeThenAlarmWord)
{
    goOnline();
    EXPECT_TRUE(poll.tick(link, prompter));
    EXPECT_EQ(poll.panelText(), "System Message:  All Faults Normal");
    EXPECT_EQ(gSystemMessage, "--- System Normal ---\r\nSet-up Program is Currently ONLINE");
    auto accesses = decodeHostTraffic(port.log());
    // Three accesses for two values: the fault code is one byte, while the alarm word is read as
    // two bytes, 98 and then 99.
    ASSERT_EQ(accesses.size(), 3u);
    EXPECT_EQ(accesses[0].address, kFaultCodeByte);
    EXPECT_EQ(accesses[1].address, kAlarmWord);
    EXPECT_EQ(accesses[2].address, kAlarmWord + 1);
}

TEST_F(StatusPollTest, OnlineWithCommFaultChangesNothing)
{
    goOnline();
    poll.tick(link, prompter);
    const std::string panel = poll.panelText();
    const std::string message = gSystemMessage;
    link.CommError = true;
    // Drops the first tick's reads, so an empty log proves that the second tick sent nothing.
    port.clearLog();
    EXPECT_TRUE(poll.tick(link, prompter));
    EXPECT_EQ(poll.panelText(), panel);
    EXPECT_EQ(gSystemMessage, message);
    EXPECT_TRUE(port.log().empty());
}

struct AlarmCase {
    std::uint16_t word;
    std::string message;
};

class AlarmWordTest : public StatusPollTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(AlarmWordTest, MessageAndPanel)
{
    goOnline();
    memory.setWord(kAlarmWord, GetParam().word);
    EXPECT_TRUE(poll.tick(link, prompter));
    EXPECT_EQ(poll.panelText(), "System Message:  Alarm(s) Active in K6290");
    EXPECT_EQ(gSystemMessage, GetParam().message);
    EXPECT_TRUE(prompter.prompts.empty());
}

// Each known bit adds its own block, lowest bit first. 5 is bits 0 and 2, giving the infeed and
// timing blocks; 2 is bit 1 alone. 8 sets only bit 3, which has no text, so the message is empty
// while the panel still reports an alarm. 0xFFFF yields the same three blocks and nothing for the
// other bits.
INSTANTIATE_TEST_SUITE_P(
    Words, AlarmWordTest,
    ::testing::Values(AlarmCase{5, kBlock + "Infeed Track Jam\r\n \r\n" + kBlock +
                                       "Timing Signal Failure\r\nVerify Resolver Operation\r\n"},
                      AlarmCase{8, ""}, AlarmCase{2, kBlock + "Can on Mandrel/\r\nNo transfer Alarm\r\n"},
                      AlarmCase{0xFFFF, kBlock + "Infeed Track Jam\r\n \r\n" + kBlock +
                                            "Can on Mandrel/\r\nNo transfer Alarm\r\n" + kBlock +
                                            "Timing Signal Failure\r\nVerify Resolver Operation\r\n"}));

TEST_F(StatusPollTest, LongFaultShowsOneAlertAndSkipsAlarmWord)
{
    goOnline();
    memory.setByte(kFaultCodeByte, 3);
    // An alarm is pending as well, so a tick that went on past the fault would show it in the
    // message and in the traffic.
    memory.setWord(kAlarmWord, 1);
    // Fetched before the log is cleared, so that the log holds only what the five ticks send.
    const std::string description = link.FaultDescription(3);
    port.clearLog();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(poll.tick(link, prompter));
        EXPECT_EQ(poll.panelText(), "System Message:  " + description);
        EXPECT_EQ(gSystemMessage, "****** PROCESSOR FAULTED ******\r\nSet-up Program is Currently ONLINE");
    }
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].title, "KOLVEN");
    EXPECT_EQ(prompter.prompts[0].text, "Faults Acitve in Target Board");
    EXPECT_EQ(prompter.prompts[0].buttons, Buttons::Ok);
    EXPECT_EQ(prompter.prompts[0].icon, Icon::Critical);
    for (const auto& access : decodeHostTraffic(port.log()))
        EXPECT_NE(access.address, kAlarmWord);
}

// Walks one fault episode: fault 3 alerts, an alarm without a fault keeps it open, and fault 7
// then stays silent although its code is new. Only a tick with both values at 0 ends it, so the
// next fault 3 brings the second prompt.
TEST_F(StatusPollTest, AlertReturnsOnlyAfterANormalTick)
{
    goOnline();
    memory.setByte(kFaultCodeByte, 3);
    poll.tick(link, prompter);
    memory.setByte(kFaultCodeByte, 0);
    memory.setWord(kAlarmWord, 4); // an alarm keeps the episode open
    poll.tick(link, prompter);
    EXPECT_TRUE(poll.faultAlertShown());
    memory.setByte(kFaultCodeByte, 7);
    poll.tick(link, prompter);
    EXPECT_EQ(prompter.prompts.size(), 1u);

    memory.setByte(kFaultCodeByte, 0);
    memory.setWord(kAlarmWord, 0);
    poll.tick(link, prompter);
    EXPECT_FALSE(poll.faultAlertShown());
    memory.setByte(kFaultCodeByte, 3);
    poll.tick(link, prompter);
    EXPECT_EQ(prompter.prompts.size(), 2u);
}

TEST_F(StatusPollTest, TickWhileAlertIsOpenDoesNothing)
{
    goOnline();
    memory.setByte(kFaultCodeByte, 3);
    std::vector<bool> inner;
    // Runs while the alert is up, that is, inside the outer tick. The inner call must return at
    // once; if it raised an alert itself, this callback would run again and inner would hold more
    // than one result.
    prompter.during = [&](const Prompt&) { inner.push_back(poll.tick(link, prompter)); };
    EXPECT_TRUE(poll.tick(link, prompter));
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_FALSE(inner[0]);
    // The running mark must be cleared once the outer tick ends, or every later tick would be
    // refused.
    EXPECT_FALSE(poll.tickRunning());
}

TEST_F(StatusPollTest, TickWhileTheLinkIsBusyDoesNothing)
{
    goOnline();
    poll.tick(link, prompter);
    const std::string panel = poll.panelText();
    // With the board silent, the read below fails and raises its warning while the link is still
    // in the middle of the transfer.
    protocol.faults().silent = true;
    std::vector<bool> inner;
    prompter.during = [&](const Prompt& p) {
        // Ticks only from the link's own warning, so each result in inner comes from a moment when
        // the link is busy.
        if (p.title == "WARNING - Communication Error!")
            inner.push_back(poll.tick(link, prompter));
    };
    link.RSRead("W10"); // times out; its Retry/Cancel box is answered Cancel
    // Guards the index below and shows that the warning really came up; without it the test would
    // prove nothing.
    ASSERT_FALSE(inner.empty());
    EXPECT_FALSE(inner[0]);
    EXPECT_EQ(poll.panelText(), panel);
}

} // namespace
} // namespace kolven::test
