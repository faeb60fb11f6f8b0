/*
 * Runs the pls subcommands at three depths: the parser alone, the command in this process against
 * a simulated board, and the built program against a board process over a pty. The in-process
 * helper parses the arguments, runs the command on the rig's port and clock and collects the
 * status and both outputs. Status 0 means done, 1 a line fault or a refusal by the board, and 3 a
 * value refused before it is programmed. The board keeps its state between commands, so the order
 * of steps matters in the pty test.
 */
#include "CliTestSupport.h"

#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"
#include "tests/support/TraceLog.h"

#include <sstream>

namespace kolven::test {
namespace {

using Kind = board::LimitSwitch::Channel::Kind;

// `kolvenctl pls` in this process against the in-process board (scale factor 360) on the fake clock.
class CliPls : public ::testing::Test {
protected:
    RunResult kolvenctl(std::vector<std::string> args)
    {
        // Options must stand before the command, so the folder goes first and pls second; callers
        // give just the subcommand and its operands.
        args.insert(args.begin(), {"--folder", rig.folder.path(), "pls"});
        std::string error;
        auto options = cli::parseArguments(args, error);
        if (!options) {
            // ASSERT macros need a function that returns void, so a parse error is recorded as a
            // failure and an empty result goes back to the caller, whose own checks still run.
            ADD_FAILURE() << error;
            return {};
        }
        std::ostringstream out;
        std::ostringstream err;
        const cli::CliContext context{rig.port, rig.clock};
        RunResult result;
        result.status = cli::runCommand(*options, out, err, context);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    LinkRig rig;
    // Takes its link and port from rig, so it must stay declared below it: members are built in
    // order of declaration and destroyed in reverse.
    ModuleState state{rig.link, rig.port};
};

struct PlsRun {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err; // a part of standard error; empty: nothing there
};

// GoogleTest prints a parameter with this operator when a case fails; without it the report would
// show raw bytes instead of the case name.
std::ostream& operator<<(std::ostream& out, const PlsRun& r)
{
    return out << r.name;
}

class CliPlsRun : public CliPls, public ::testing::WithParamInterface<PlsRun> {};

TEST_P(CliPlsRun, PrintsAndExitsAsTheOtherCommands)
{
    // Channel 3 is on from 300 to 320 and the position is 310, so the Recall case prints 1 for on,
    // then its programmed ON position 300.
    rig.protocol.limitSwitch().setChannel(3, {Kind::Setpoint, 300, 320, 0, 0});
    rig.protocol.limitSwitch().setRawPosition(310);
    const auto& p = GetParam();
    auto r = kolvenctl(p.args);
    EXPECT_EQ(r.status, p.status) << r.err;
    EXPECT_EQ(r.out, p.out);
    // An empty text has to be compared as such: find("") succeeds in any string and would hide
    // unexpected output.
    if (p.err.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(p.err), std::string::npos) << r.err;
}

// Gives 19 lines: 16, 1 and then 17 zeros, for i from 2 to 18.
std::string configLines()
{
    std::string lines = "16\n1\n";
    for (int i = 2; i < 19; ++i)
        lines += "0\n";
    return lines;
}

// The refusals sit at different levels. A pulse of 10 on and 15 off makes 25, which does not
// divide 360, while 10 and 10 make 20, which fits 18 times. Setpoint 360 equals the scale factor
// and is already too large. Channel 16 passes the parser and is turned down by the board, hence
// status 1 and not 3; its recall still prints two lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliPlsRun,
    ::testing::Values(PlsRun{"Set", {"set", "4", "10", "20", "--clear"}, 0, "", ""},
                      PlsRun{"Pulse", {"pulse", "4", "10", "10", "0"}, 0, "", ""},
                      PlsRun{"Clear", {"clear", "3"}, 0, "", ""}, PlsRun{"Offset", {"offset", "0"}, 0, "", ""},
                      PlsRun{"Recall", {"recall", "3"}, 0, "1\n300\n", ""},
                      PlsRun{"Config", {"config"}, 0, configLines(), ""},
                      PlsRun{"PulseNotAMultiple",
                             {"pulse", "4", "10", "15", "0"},
                             3,
                             "",
                             "PLS Pulse Train: ON Division Plus OFF Division\nMust be a Multiple of 360.\n\n"
                             "PLS Channel will not be Programmed.\n"},
                      PlsRun{"SetpointBeyondTheScale",
                             {"set", "4", "10", "360"},
                             3,
                             "",
                             "PLS Single Setpoint: Setpoint setting 360 is greater than scale factor."},
                      PlsRun{"OffsetBeyondTheScale", {"offset", "400"}, 3, "", "Set PLS Offset: Desired Position"},
                      PlsRun{"ChannelTheBoardLacks", {"set", "16", "10", "20"}, 1, "", "the board refused"},
                      PlsRun{"RecallOfAChannelTheBoardLacks", {"recall", "16"}, 1, "2\n0\n", "the board refused"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliPls, SilentBoardIsACommunicationFault)
{
    rig.protocol.faults().silent = true;
    auto r = kolvenctl({"clear", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("WARNING - Communication Error!: Cannot Communicate"), std::string::npos) << r.err;
}

TEST_F(CliPls, BoardThatStaysBusyIsACommunicationFault)
{
    rig.protocol.faults().replyDelayMs = 50;
    // 1000 busy answers at 50 ms each make 50 seconds, longer than the command waits, so it must
    // give up with the READY message.
    rig.protocol.limitSwitch().setBusyQueries(1000);
    auto r = kolvenctl({"clear", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("WARNING - Communication Error!: Cannot Determine PLS READY Mode Within Target Board.\n"),
              std::string::npos)
        << r.err;
}

TEST(CliPlsOperands, AreCheckedBeforeTheLine)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"pls"}, "pls needs a subcommand"},
        {{"pls", "frob"}, "unknown pls subcommand frob"},
        {{"pls", "set", "1", "2"}, "usage: pls set CHAN ON OFF [--clear]"},
        {{"pls", "set", "256", "1", "2"}, "CHAN takes a number from 0 to 255: 256"},
        {{"pls", "pulse", "1", "2", "3", "4", "--clear"}, "usage: pls pulse CHAN ON OFF START"},
        {{"pls", "offset", "-1"}, "POSITION takes a number from 0 to 65535: -1"},
        {{"pls", "offset", "65536"}, "POSITION takes"},
        {{"pls", "recall", "x"}, "CHAN takes"},
        {{"pls", "config", "1"}, "usage: pls config"},
    };
    // The limits are tried one step outside: 256 for a channel, -1 and 65536 for a position.
    // Parsing alone finds these errors, so no port is needed.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(cli::parseArguments(c.args, error)) << c.args.size();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    // Unlike the global options, --clear belongs to the subcommand and may stand before the
    // numbers as well as after them.
    auto options = cli::parseArguments({"pls", "set", "--clear", "1", "2", "3"}, error);
    ASSERT_TRUE(options) << error;
}

// kolvenctl against kolven-board over a pty: the offset, a channel, its recall and the configuration.
TEST(CliPlsOverPty, OffsetSetRecallAndConfiguration)
{
    TempFolder folder;
    BoardProcess board{{"--no-timing", "--trace"}};
    ASSERT_TRUE(board.started()) << board.errors();
    ASSERT_EQ(board.control("pause"), "ok");
    auto kolvenctl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--folder", folder.path(), "--device", board.device(), "pls"});
        return runProgram(KOLVENCTL_PROGRAM, args);
    };

    auto offset = kolvenctl({"offset", "15"});
    ASSERT_EQ(offset.status, 0) << offset.err;

    // The trace still holds the tokens of the offset command, so the count taken here marks where
    // those of the set command begin.
    const auto before = board.traceTokens().size();
    auto set = kolvenctl({"set", "3", "10", "20"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "");
    auto tokens = board.traceTokens();
    // After >1B come the channel, 03, and the two setpoints, each low byte first: 0A 00 is 10 and
    // 14 00 is 20.
    EXPECT_EQ(std::vector<std::string>(tokens.begin() + static_cast<std::ptrdiff_t>(before), tokens.end()),
              wordsOf(">FF <55 >FF <55 >18 <55 >55 <68 >55 <01 >FF <55 >1B <55 >03 <55 >0A <55 >00 <55 >14 <55 "
                      ">00 <55 >01 <55 >38 <55 >55 <00 >55 <55 >FF <55"));

    // The leading 1 depends on the offset command at the start: at 15 a channel set from 10 to 20
    // is on.
    auto recall = kolvenctl({"recall", "3"});
    EXPECT_EQ(recall.status, 0) << recall.err;
    EXPECT_EQ(recall.out, "1\n10\n") << "on at 15, programmed on at 10";

    auto config = kolvenctl({"config"});
    EXPECT_EQ(config.status, 0) << config.err;
    EXPECT_EQ(wordsOf(config.out).size(), 19u);
    EXPECT_EQ(config.out.substr(0, 5), "16\n1\n");
}

} // namespace
} // namespace kolven::test
