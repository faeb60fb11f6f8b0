/*
 * Runs the limit-switch calls of the link against an in-process board and compares the exact bytes
 * on the line, the boxes shown and what the board holds afterwards. Tables of cases cover
 * successful programming, values refused with a box, and the wait for a busy board. Single tests
 * cover recall, configuration transfer, a link already in error and calls made while a box is
 * open. In the trace text, > marks a byte from the host and < the board's reply, both in hex.
 */
#include "tests/support/LinkRig.h"
#include "tests/support/TestPorts.h"
#include "tests/support/TraceLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace std::chrono_literals;
using kolven::Answer;
using kolven::Buttons;
using kolven::Icon;
using kolven::board::LimitSwitch;
using kolven::test::LinkRig;
using kolven::test::TraceLog;
using kolven::test::wordsOf;
using Kind = LimitSwitch::Channel::Kind;

namespace {

const char* const kCommTitle = "WARNING - Communication Error!";
// The scale factor read that the channel members start with: 360.
const std::string kScaleRead = ">FF <55 >18 <55 >55 <68 >55 <01 ";
// The query that follows a write, as a ready board answers it: 38 is acknowledged, then two 55s
// fetch 00 and 55. The leading space joins it to the bytes of the write before it.
const std::string kReady = " >38 <55 >55 <00 >55 <55";

// The link on line with the in-process limit-switch board: scale factor 360, offset 0.
class LimitSwitchProgramming : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bench.goOnline());
        // Attached only after the link is up, so the bytes of going on line stay out of the trace
        // and each expected text starts with the call under test.
        trace.attach(bench.link, bench.clock);
    }
    LimitSwitch& board() { return bench.protocol.limitSwitch(); }

    LinkRig bench;
    TraceLog trace;
};

// One successful call. An empty `before` leaves the board as it was after going on line; `trace`
// is the whole exchange, so an extra or missing byte fails the case.
struct Golden {
    const char* name;
    std::function<void(LimitSwitch&)> before;
    std::function<bool(RSComm&)> call;
    std::string trace;
    std::function<void(const LimitSwitch&, const RSComm&)> after;
};

// GoogleTest prints a failing parameter through this operator; without it the case would appear as
// a dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const Golden& g)
{
    return out << g.name;
}

class LimitSwitchGolden : public LimitSwitchProgramming, public ::testing::WithParamInterface<Golden> {};

TEST_P(LimitSwitchGolden, BytesOnTheLineAndTheBoardAfterwards)
{
    // The order matters: the board is prepared without touching the line, the call runs, and the
    // trace is compared before anything else is sent.
    const auto& g = GetParam();
    if (g.before)
        g.before(board());
    EXPECT_TRUE(g.call(bench.link));
    EXPECT_EQ(trace.text(), g.trace);
    EXPECT_TRUE(bench.prompter.prompts.empty());
    EXPECT_FALSE(bench.link.CommError);
    if (g.after)
        g.after(board(), bench.link);

    // Back-to-back register reads go on without a new handshake. A programming command ends that
    // mode, so the read after it must begin again with FF and 01; if the link still believed it
    // was reading registers, the shorter form would show up here.
    trace.entries.clear();
    bench.link.RSRead("B7");
    EXPECT_EQ(trace.text().substr(0, 15), ">FF <55 >01 <55") << "the next register access starts with a handshake";
}

// Positions cross the line low byte first: 300 is 0x12C, sent as 2C and 01. A setpoint write
// carries the channel, the on position, the off position and a last byte that is 01 for a setpoint
// and 00 for a cleared channel. The scale factor is read first because the limits on the values
// depend on it.
INSTANTIATE_TEST_SUITE_P(
    Link, LimitSwitchGolden,
    ::testing::Values(Golden{"SingleSetpoint", nullptr, [](RSComm& l) { return l.SingleSetpoint(3, 10, 300); },
                             kScaleRead + ">FF <55 >1B <55 >03 <55 >0A <55 >00 <55 >2C <55 >01 <55 >01 <55" + kReady,
                             [](const LimitSwitch& b, const RSComm&) {
                                 EXPECT_EQ(b.channel(3).kind, Kind::Setpoint);
                                 EXPECT_EQ(b.channel(3).on, 10);
                                 EXPECT_EQ(b.channel(3).off, 300);
                             }},
                      Golden{"SingleSetpointClearedFirst",
                             [](LimitSwitch& b) {
                                 // Starts as a pulse train so that the clearing has something to
                                 // remove. The clear is a full write of zeros with its own ready
                                 // query, and the setpoint follows only after that; the scale
                                 // factor is read just once for both.
                                 b.setChannel(3, {Kind::PulseTrain, 5, 0, 10, 10});
                             },
                             [](RSComm& l) { return l.SingleSetpoint(3, 10, 20, true); },
                             kScaleRead + ">FF <55 >1B <55 >03 <55 >00 <55 >00 <55 >00 <55 >00 <55 >00 <55" + kReady +
                                 " >FF <55 >1B <55 >03 <55 >0A <55 >00 <55 >14 <55 >00 <55 >01 <55" + kReady,
                             [](const LimitSwitch& b, const RSComm&) { EXPECT_EQ(b.channel(3).kind, Kind::Setpoint); }},
                      Golden{"ClearChannel",
                             [](LimitSwitch& b) {
                                 // Clearing takes no position, so its trace has no scale factor
                                 // read.
                                 b.setChannel(9, {Kind::Setpoint, 1, 2, 0, 0});
                             },
                             [](RSComm& l) { return l.ClearPLSChan(9); },
                             ">FF <55 >1B <55 >09 <55 >00 <55 >00 <55 >00 <55 >00 <55 >00 <55" + kReady,
                             [](const LimitSwitch& b, const RSComm&) { EXPECT_EQ(b.channel(9).kind, Kind::Cleared); }},
                      Golden{"PulseTrainTenOnTenOff", nullptr, [](RSComm& l) { return l.PulseTrain(2, 10, 10, 261); },
                             kScaleRead + ">FF <55 >2B <55 >02 <55 >05 <55 >01 <55 >0A <55 >0A <55 >00 <55" + kReady,
                             [](const LimitSwitch& b, const RSComm&) {
                                 // The divisions 10 and 10 add up to 20, which goes into 360
                                 // exactly 18 times. The start position 261 is 0x105, sent as 05
                                 // and 01, and the board keeps it in `on`.
                                 EXPECT_EQ(b.channel(2).kind, Kind::PulseTrain);
                                 EXPECT_EQ(b.channel(2).on, 261);
                             }},
                      Golden{"RecallChannel",
                             [](LimitSwitch& b) {
                                 // Position 310 lies between on at 300 and off at 320, so the
                                 // recalled state is 1. The position that comes back is the on
                                 // setting, 2C and 01 for 300, not the present position.
                                 b.setChannel(3, {Kind::Setpoint, 300, 320, 0, 0});
                                 b.setRawPosition(310);
                             },
                             [](RSComm& l) { return l.RecallChannel(3); },
                             ">FF <55 >09 <55 >03 <55 >55 <01 >55 <2C >55 <01",
                             [](const LimitSwitch&, const RSComm& l) {
                                 EXPECT_EQ(l.ChannelRecallState(), 1);
                                 EXPECT_EQ(l.ChannelRecallPos(), 300);
                             }},
                      // Offset 10 and position 100 of 360: the shaft stands 110 steps from the board's zero.
                      Golden{"OffsetPutsThePresentPositionAtZero",
                             [](LimitSwitch& b) {
                                 // The board reports its raw position less the offset, 110 - 10 =
                                 // 100. For a desired position of 0 the new offset is 10 + 100 - 0
                                 // = 110, sent as 6E and 00.
                                 b.setOffset(10);
                                 b.setRawPosition(110);
                             },
                             [](RSComm& l) { return l.SetPLSOffset(0); },
                             ">FF <55 >28 <55 >55 <0A >55 <00 >FF <55 >48 <55 >55 <64 >55 <00 " + kScaleRead +
                                 ">FF <55 >2A <55 >6E <55 >00 <55" + kReady,
                             [](const LimitSwitch& b, const RSComm&) {
                                 EXPECT_EQ(b.offset(), 110);
                                 EXPECT_EQ(b.position(), 0);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// One call whose values the link itself turns down. The title and text are compared in full, so a
// change of wording has to be made here too.
struct Refusal {
    const char* name;
    std::function<bool(RSComm&)> call;
    std::string reads; // what crosses the line before the check refuses
    const char* title;
    std::string text;
};

std::ostream& operator<<(std::ostream& out, const Refusal& r)
{
    return out << r.name;
}

class LimitSwitchRefusal : public LimitSwitchProgramming, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LimitSwitchRefusal, ShowsItsBoxAndProgramsNothing)
{
    const auto& r = GetParam();
    // Only the offset case reads these two values, as 0A and 64 in its trace; the other cases run
    // with them unused.
    board().setOffset(10);
    board().setRawPosition(110);
    EXPECT_FALSE(r.call(bench.link));
    EXPECT_EQ(trace.text(), r.reads);
    ASSERT_EQ(bench.prompter.prompts.size(), 1u);
    const auto& box = bench.prompter.prompts[0];
    EXPECT_EQ(box.title, r.title);
    EXPECT_EQ(box.text, r.text);
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_EQ(box.icon, Icon::Exclamation);
    // This flag separates a value turned down by the link from a failure on the line, which sets
    // CommError instead.
    EXPECT_TRUE(bench.link.LastPLSValueRefused());
    EXPECT_FALSE(bench.link.CommError);
}

const std::string kPulseTail = "\r\n\r\nPLS Channel will not be Programmed.";

// Each row breaks one rule. 10 + 15 = 25 does not divide 360; 0 + 10 does, so only the zero is at
// fault; 300 + 60 does too, so only the byte limit is. Positions run from 0 to 359, so a start or
// setpoint of 360 is already refused. The case with the clear flag shows that the check comes
// before the clearing, so a refused value leaves the channel as it was. The cut drops the trailing
// space of the scale read, which is the last thing sent.
INSTANTIATE_TEST_SUITE_P(
    Link, LimitSwitchRefusal,
    ::testing::Values(
        Refusal{"PulseTrainTenOnFifteenOff", [](RSComm& l) { return l.PulseTrain(2, 10, 15, 0); },
                kScaleRead.substr(0, kScaleRead.size() - 1), "PLS Pulse Train",
                "ON Division Plus OFF Division\r\nMust be a Multiple of 360." + kPulseTail},
        Refusal{"PulseTrainZeroDivision", [](RSComm& l) { return l.PulseTrain(2, 0, 10, 0); },
                kScaleRead.substr(0, kScaleRead.size() - 1), "PLS Pulse Train",
                "ON Division and OFF Division Must be Greater Than 0." + kPulseTail},
        Refusal{"PulseTrainDivisionAboveAByte", [](RSComm& l) { return l.PulseTrain(2, 300, 60, 0); },
                kScaleRead.substr(0, kScaleRead.size() - 1), "PLS Pulse Train",
                "ON Division or OFF Division Must be Less Than 255." + kPulseTail},
        Refusal{"PulseTrainStartBeyondTheTurn", [](RSComm& l) { return l.PulseTrain(2, 10, 10, 360); },
                kScaleRead.substr(0, kScaleRead.size() - 1), "PLS Pulse Train",
                "Start Position Must Not Be Greater Than 359." + kPulseTail},
        Refusal{"SetpointOnAtTheScaleFactor", [](RSComm& l) { return l.SingleSetpoint(3, 360, 10); },
                kScaleRead.substr(0, kScaleRead.size() - 1), "PLS Single Setpoint",
                "Setpoint setting 360 is greater than scale factor.\r\n\r\nChannel can not be programmed."},
        Refusal{"SetpointOffBeyondTheScaleFactor", [](RSComm& l) { return l.SingleSetpoint(3, 10, 400, true); },
                kScaleRead.substr(0, kScaleRead.size() - 1), "PLS Single Setpoint",
                "Setpoint setting 400 is greater than scale factor.\r\n\r\nChannel can not be programmed."},
        Refusal{"OffsetBeyondTheScaleFactor", [](RSComm& l) { return l.SetPLSOffset(361); },
                ">FF <55 >28 <55 >55 <0A >55 <00 >FF <55 >48 <55 >55 <64 >55 <00 " +
                    kScaleRead.substr(0, kScaleRead.size() - 1),
                "Set PLS Offset",
                "Desired Position cannot be greater than Scale Factor of 360.\r\n\r\n"
                "PLS Offset will not be Programmed."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LimitSwitchProgramming, RecallFailuresSetStateAndPosition)
{
    // 17 * 256 + 4 = 4356 goes out as low byte 04 and high byte 11 hex.
    board().setChannel(3, {Kind::Setpoint, 17 * 256 + 4, 0, 0, 0});
    board().setChannel(4, {Kind::Setpoint, 200, 0, 0, 0});
    // A good recall comes before each failure, so that a position of 0 afterwards proves the
    // failure cleared the old 200.
    ASSERT_TRUE(bench.link.RecallChannel(4));
    ASSERT_EQ(bench.link.ChannelRecallPos(), 200);

    // A high position byte of 17 is no position of the board.
    trace.entries.clear();
    // The fault shows only in the last byte, so all three reads are made before the recall is
    // turned down.
    EXPECT_FALSE(bench.link.RecallChannel(3));
    EXPECT_EQ(trace.text(), ">FF <55 >09 <55 >03 <55 >55 <00 >55 <04 >55 <11");
    EXPECT_EQ(bench.link.ChannelRecallState(), 2);
    EXPECT_EQ(bench.link.ChannelRecallPos(), 0);

    // A channel the board does not have.
    ASSERT_TRUE(bench.link.RecallChannel(4));
    trace.entries.clear();
    EXPECT_FALSE(bench.link.RecallChannel(16));
    // Channel 16 is 10 hex. The board answers it with 00 where 55 would accept it, and the link
    // stops there without fetching a state or position.
    EXPECT_EQ(trace.text(), ">FF <55 >09 <55 >10 <00");
    EXPECT_EQ(bench.link.ChannelRecallState(), 2);
    EXPECT_EQ(bench.link.ChannelRecallPos(), 0);
    EXPECT_FALSE(bench.link.CommError);
    EXPECT_TRUE(bench.prompter.prompts.empty());

    // The line goes silent during the reads.
    ASSERT_TRUE(bench.link.RecallChannel(4));
    kolven::test::ScriptPort silentAfterChannel;
    silentAfterChannel.clock = &bench.clock;
    int sent = 0;
    // The first five bytes are answered with 55 and from the sixth on there is no reply.
    silentAfterChannel.respond = [&sent](std::uint8_t) -> std::optional<std::uint8_t> {
        return ++sent <= 5 ? std::optional<std::uint8_t>(0x55) : std::nullopt;
    };
    bench.link.OpenRSComm(silentAfterChannel);
    EXPECT_FALSE(bench.link.RecallChannel(4));
    EXPECT_TRUE(bench.link.CommError);
    // A silent line leaves state 0 and sets CommError, while an answer that cannot be used gives
    // state 2 and leaves the link in service. A caller needs both to tell the cases apart.
    EXPECT_EQ(bench.link.ChannelRecallState(), 0);
    EXPECT_EQ(bench.link.ChannelRecallPos(), 0);
}

TEST_F(LimitSwitchProgramming, ChannelTheBoardRefusesIsAFailureWithoutAValueRefusal)
{
    // The positions are within range, so the link sends the write and it is the board that rejects
    // channel 16. A setpoint reports this by its return value alone; a pulse train also shows a
    // box, which is why one prompt is expected after both calls.
    EXPECT_FALSE(bench.link.SingleSetpoint(16, 10, 20));
    EXPECT_TRUE(bench.prompter.prompts.empty());
    EXPECT_FALSE(bench.link.PulseTrain(16, 10, 10, 0));
    ASSERT_EQ(bench.prompter.prompts.size(), 1u);
    EXPECT_EQ(bench.prompter.prompts[0].title, "PLS Pulse Train");
    EXPECT_EQ(bench.prompter.prompts[0].text,
              "Error Encountered while Programming Pulse Train.\r\n\r\nPLS Channel will not be Programmed.");
    EXPECT_EQ(bench.prompter.prompts[0].icon, Icon::Information);
    EXPECT_FALSE(bench.link.LastPLSValueRefused());
    EXPECT_FALSE(bench.link.CommError);
}

struct ReadyWait {
    const char* name;
    Answer answer;
};

std::ostream& operator<<(std::ostream& out, const ReadyWait& r)
{
    return out << r.name;
}

class LimitSwitchReadyWait : public LimitSwitchProgramming, public ::testing::WithParamInterface<ReadyWait> {};

// The board stays busy for 4 s after a write (40 queries of two 50 ms exchanges).
TEST_P(LimitSwitchReadyWait, AsksAfterThreeSecondsThenWaitsTwoMoreOrFails)
{
    bench.protocol.faults().replyDelayMs = 50;
    // After 3 s the board has answered 30 of the 40 queries. The remaining ten take 1 s, which
    // fits into the two more seconds that Retry grants.
    board().setBusyQueries(40);
    board().setChannel(5, {Kind::Setpoint, 1, 2, 0, 0});
    bench.prompter.answer(kCommTitle, GetParam().answer);

    const bool done = bench.link.ClearPLSChan(5);

    ASSERT_EQ(bench.prompter.prompts.size(), 1u);
    const auto& box = bench.prompter.prompts[0];
    EXPECT_EQ(box.text, "Cannot Determine PLS READY Mode Within Target Board.");
    EXPECT_EQ(box.buttons, Buttons::RetryCancel);
    EXPECT_EQ(box.icon, Icon::Critical);
    // The limit counts from the first ready query, not from the start of the call: the bytes of
    // the clear take 50 ms each as well and would push the difference past 3 s.
    kolven::TimePoint firstQuery{};
    for (const auto& e : trace.entries)
        if (e.token == ">38") {
            firstQuery = e.at;
            break;
        }
    EXPECT_EQ(box.at - firstQuery, 3s);
    if (GetParam().answer == Answer::Retry) {
        EXPECT_TRUE(done);
        EXPECT_FALSE(bench.link.CommError);
        // Compares the end of the trace with the ready answer, less its leading space, so the
        // success comes from the board and not from the time running out.
        EXPECT_EQ(trace.text().substr(trace.text().size() - kReady.size() + 1), kReady.substr(1));
    } else {
        EXPECT_FALSE(done);
        EXPECT_TRUE(bench.link.CommError);
        EXPECT_EQ(trace.entries.back().at, box.at) << "nothing is sent after Cancel";
    }
}

INSTANTIATE_TEST_SUITE_P(Link, LimitSwitchReadyWait,
                         ::testing::Values(ReadyWait{"Retry", Answer::Retry}, ReadyWait{"Cancel", Answer::Cancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LimitSwitchProgramming, ConfigurationDownloadThenUploadRoundTrip)
{
    // The values run from 5 to 235, so each one fits into the single byte an entry has on the
    // line.
    std::vector<std::int16_t> entries;
    for (int i = 0; i < 24; ++i)
        entries.push_back(static_cast<std::int16_t>(i * 10 + 5));
    ASSERT_TRUE(bench.link.PLSConfigDownload(entries, 720));
    const auto text = trace.text();
    // The 24 entries go out in four blocks of six: entries 0, 6, 12 and 18 are 5, 65, 125 and 185,
    // or 05, 41, 7D and B9 hex. The scale factor has its own command, 720 being 0x2D0, sent as D0
    // and 02.
    for (const char* block : {">3B <55 >05 <55 >0F <55", ">4B <55 >41 <55", ">5B <55 >7D <55", ">6B <55 >B9 <55",
                              ">1A <55 >D0 <55 >02 <55"})
        EXPECT_NE(text.find(block), std::string::npos) << block;
    EXPECT_EQ(board().scaleFactor(), 720);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(board().configEntry(i), entries[static_cast<std::size_t>(i)]) << i;

    trace.entries.clear();
    auto table = bench.link.PLSConfigUpload();
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i], entries[i]) << i;
    // Two command exchanges make four words, and each entry takes one exchange of two. The upload
    // thus fetches 19 entries, fewer than the 24 that were downloaded.
    EXPECT_EQ(wordsOf(trace.text()).size(), 4u + 2u * 19u);
    EXPECT_TRUE(bench.prompter.prompts.empty());
}

TEST_F(LimitSwitchProgramming, ConfigurationThatIsNoListOfBytesIsRefusedBeforeTheLine)
{
    std::vector<std::int16_t> shortList(23, 1);
    std::vector<std::int16_t> tooLarge(24, 1);
    // 256 is the first value that no longer fits a byte. It stands in the last block of six, so an
    // empty trace proves the whole list is checked before the first byte goes out.
    tooLarge[20] = 256;
    EXPECT_FALSE(bench.link.PLSConfigDownload(shortList, 360));
    EXPECT_TRUE(bench.link.LastPLSValueRefused());
    EXPECT_FALSE(bench.link.PLSConfigDownload(tooLarge, 360));
    EXPECT_TRUE(trace.entries.empty());
}

TEST(LimitSwitchUpload, FailureIsShownAndKeepsTheEntriesReadSoFar)
{
    LinkRig bench;
    kolven::test::ScriptPort port;
    port.clock = &bench.clock;
    // `next` is -1 while commands are acknowledged with 55. Once 0C has been acknowledged, it
    // counts the entries handed out, and after `entries` of them the port falls silent.
    int entries = 19, base = 100, next = -1;
    port.respond = [&](std::uint8_t b) -> std::optional<std::uint8_t> {
        if (next >= 0) {
            if (next >= entries)
                return std::nullopt;
            return static_cast<std::uint8_t>(base + next++);
        }
        if (b == 0x0C)
            next = 0;
        return 0x55;
    };
    bench.link.OpenRSComm(port);
    auto first = bench.link.PLSConfigUpload();
    EXPECT_EQ(first[18], 118);

    // Back to acknowledging commands; otherwise the port would stay silent and the second upload
    // would fail at its first byte.
    next = -1;
    entries = 5;
    base = 200;
    auto second = bench.link.PLSConfigUpload();
    EXPECT_EQ(second[0], 200);
    EXPECT_EQ(second[4], 204);
    // The second upload gets 200 to 204 and then silence. Entry 5 is still 100 + 5 from the first,
    // because the link keeps its table between uploads and overwrites it one entry at a time.
    EXPECT_EQ(second[5], 105);
    EXPECT_EQ(bench.prompter.titles(), (std::vector<std::string>{kCommTitle, "PLS Upload"}));
    EXPECT_EQ(bench.prompter.prompts.back().text, "Not able to Upload Configuration from PLS.");
    EXPECT_EQ(bench.prompter.prompts.back().icon, Icon::Exclamation);
}

// Every limit-switch member, each as a call that must fail.
std::vector<std::pair<const char*, std::function<bool(RSComm&)>>> everyMember()
{
    // The arguments are ones a working link accepts, so a false result can only come from the
    // state of the link.
    return {{"SingleSetpoint", [](RSComm& l) { return l.SingleSetpoint(1, 1, 2); }},
            {"PulseTrain", [](RSComm& l) { return l.PulseTrain(1, 10, 10, 0); }},
            {"ClearPLSChan", [](RSComm& l) { return l.ClearPLSChan(1); }},
            {"RecallChannel", [](RSComm& l) { return l.RecallChannel(1); }},
            {"SetPLSOffset", [](RSComm& l) { return l.SetPLSOffset(1); }},
            {"PLSConfigDownload", [](RSComm& l) { return l.PLSConfigDownload(std::vector<std::int16_t>(24, 1), 360); }},
            {"PLSConfigUpload", [](RSComm& l) {
                 // The upload returns a table and no success flag, so its wrapper gives a fixed
                 // false; for this member only the trace and the prompts prove anything.
                 l.PLSConfigUpload();
                 return false;
             }}};
}

TEST_F(LimitSwitchProgramming, FaultedLinkTouchesNoLine)
{
    board().setChannel(0, {Kind::Setpoint, 300, 320, 0, 0});
    board().setRawPosition(310);
    ASSERT_TRUE(bench.link.RecallChannel(0));
    // Set by hand, with the board still able to answer, so it is the flag alone that stops the
    // calls.
    bench.link.CommError = true;
    for (const auto& [name, call] : everyMember())
        EXPECT_FALSE(call(bench.link)) << name;
    // These are the bytes of the recall made before the fault; none of the calls in the loop has
    // added to them.
    EXPECT_EQ(trace.text(), ">FF <55 >09 <55 >00 <55 >55 <01 >55 <2C >55 <01");
    EXPECT_TRUE(bench.prompter.prompts.empty());
    EXPECT_EQ(bench.link.ChannelRecallState(), 1) << "a call that does nothing leaves the last recall";
    EXPECT_EQ(bench.link.ChannelRecallPos(), 300);
}

TEST_F(LimitSwitchProgramming, CallsDuringOneOfItsBoxesAreRefused)
{
    bool ran = false;
    // Runs while the box is open, that is, inside the outer PulseTrain call. The `ran` guard keeps
    // a nested call that showed a box of its own from coming back here without end.
    bench.prompter.during = [&](const kolven::test::Prompt&) {
        if (ran)
            return;
        ran = true;
        const auto before = trace.entries.size();
        for (const auto& [name, call] : everyMember())
            EXPECT_FALSE(call(bench.link)) << name;
        EXPECT_EQ(trace.entries.size(), before);
        // Still busy after all the refused calls: none of them may release the link that the outer
        // call holds.
        EXPECT_TRUE(bench.link.Busy());
    };
    // 10 + 15 does not divide the scale factor of 360, which is what brings up the box.
    EXPECT_FALSE(bench.link.PulseTrain(1, 10, 15, 0));
    EXPECT_TRUE(ran);
    EXPECT_EQ(bench.prompter.prompts.size(), 1u);
    EXPECT_FALSE(bench.link.Busy());
}

} // namespace
