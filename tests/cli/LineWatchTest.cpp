/*
 * Checks the line watcher, the option parser and the prompter by direct calls, without a board or
 * a child process. Traces of bytes written as text are fed to a fresh LineWatch, which must tell a
 * refused access from a normal one. Option lists are parsed and compared field by field, and the
 * prompter writes to string streams, so its exact text can be checked along with its answers.
 */
#include "cli/LineWatch.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kolven::cli {
namespace {

// Each token is a direction sign and two hex digits, followed by one space, hence the step of 4.
// ">FF <55" feeds '>' with 0xFF at 0 and '<' with 0x55 at 4, then stops at 8. The bound adds
// instead of subtracting, so an empty trace does not wrap around.
void feed(LineWatch& watch, const std::string& tokens)
{
    for (std::size_t at = 0; at + 2 < tokens.size() + 1; at += 4)
        watch.onByte(tokens[at], static_cast<std::uint8_t>(std::stoi(tokens.substr(at + 1, 2), nullptr, 16)));
}

struct WatchCase {
    const char* name;
    const char* trace;
    bool refused;
};

class LineWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(LineWatchTest, TellsARefusalFromAnAccess)
{
    LineWatch watch;
    watch.reset();
    feed(watch, GetParam().trace);
    EXPECT_EQ(watch.refused(), GetParam().refused);
}

// In CleanRead the high address byte 00 is echoed, while the low byte 62 is answered with data,
// 34, and byte 63 with 12. A mismatch therefore counts only for the high byte of a read: 00
// answered by 01 is a refusal, but 62 answered by 55 is not.
INSTANTIATE_TEST_SUITE_P(
    Traces, LineWatchTest,
    ::testing::Values(
        WatchCase{"CleanRead", ">FF <55 >01 <55 >00 <00 >62 <34 >00 <00 >63 <12", false},
        WatchCase{"ReadHighEchoWrong", ">FF <55 >01 <55 >00 <01", true},
        WatchCase{"DataByteIsNotAnEcho", ">FF <55 >01 <55 >00 <00 >62 <55 >00 <00 >63 <FF", false},
        WatchCase{"ReadAfterAWrite", ">FF <55 >02 <55 >00 <00 >0A <0A >05 <05 >FF <55 >01 <55 >00 <01", true},
        // Refused writes are the link's to report; their echoes are no read.
        WatchCase{"WriteEchoesAreNotReads", ">FF <55 >02 <55 >00 <00 >0A <0B >FF <55 >02 <55 >00 <00 >0A <0A >05 <06",
                  false},
        WatchCase{"WriteByteOneAnsweredLikeACommand", ">FF <55 >02 <55 >00 <00 >01 <55 >FF <55 >02 <55 >00 <00", false},
        WatchCase{"BitWriteReadsThenWrites", ">FF <55 >01 <55 >00 <00 >87 <41 >FF <55 >02 <55 >00 <00 >87 <87 >43 <43",
                  false},
        WatchCase{"BitWriteWhoseReadIsRefused", ">FF <55 >01 <55 >00 <5A", true}),
    [](const auto& info) { return info.param.name; });

TEST(CliOptions, ParsesOptionsBeforeTheCommand)
{
    std::string error;
    auto o = parseArguments({"--folder", "/f", "--device", "/dev/pts/9", "--port", "3", "--baud", "19200", "--yes",
                             "upload", "all", "--out", "o.sdt", "--from", "i.sdt"},
                            error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->folder, "/f");
    EXPECT_EQ(o->device, "/dev/pts/9");
    EXPECT_EQ(o->port, 3);
    EXPECT_EQ(o->baud, 19200);
    EXPECT_TRUE(o->yes);
    EXPECT_EQ(o->command, "upload");
    EXPECT_EQ(o->args, std::vector<std::string>{"all"});
    EXPECT_EQ(o->outFile, "o.sdt");
    EXPECT_EQ(o->fromFile, "i.sdt");

    // A negative number after the command is a value to write, not an unknown option.
    auto w = parseArguments({"write", "W10", "-5"}, error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->args, (std::vector<std::string>{"W10", "-5"}));
    EXPECT_FALSE(parseArguments({"--port"}, error));
    EXPECT_EQ(error, "--port needs a value");
    EXPECT_FALSE(parseArguments({"export", "a.sdt", "b.txt", "--out", "c"}, error));
}

TEST(CliPrompter, TitleTextLinesAndAnswers)
{
    std::ostringstream err;
    CliPrompter no(err, false);
    EXPECT_EQ(no.ask("KOLVEN", "Error Processing Request\r\n\r\nProcess Not Complete", Buttons::Ok, Icon::Exclamation),
              Answer::Ok);
    // Without the yes flag the prompter takes the declining answer: Cancel for RetryCancel, and No
    // where both No and Cancel are offered.
    EXPECT_EQ(no.ask("W", "a\rb", Buttons::RetryCancel, Icon::Critical), Answer::Cancel);
    EXPECT_EQ(no.ask("Q", "?", Buttons::YesNoCancel, Icon::Question), Answer::No);
    // A CR LF pair and a lone CR each become one newline.
    EXPECT_EQ(err.str(), "KOLVEN: Error Processing Request\n\nProcess Not Complete\nW: a\nb\nQ: ?\n");
    EXPECT_TRUE(no.declined());

    std::ostringstream err2;
    CliPrompter yes(err2, true);
    EXPECT_EQ(yes.ask("Data Download", "x", Buttons::YesNo, Icon::Question), Answer::Yes);
    EXPECT_FALSE(yes.declined());

    // A message during a transfer starts below the progress line, not at its end.
    std::ostringstream err3;
    CliPrompter progress(err3, false);
    err3 << "\rUploading, Please Standby  5/138";
    // The first message ends the open progress line with a newline; the second finds it closed and
    // adds none.
    progress.setProgressLineOpen(true);
    progress.ask("KOLVEN", "x", Buttons::Ok, Icon::Exclamation);
    progress.ask("KOLVEN", "y", Buttons::Ok, Icon::Exclamation);
    EXPECT_EQ(err3.str(), "\rUploading, Please Standby  5/138\nKOLVEN: x\nKOLVEN: y\n");
}

} // namespace
} // namespace kolven::cli
