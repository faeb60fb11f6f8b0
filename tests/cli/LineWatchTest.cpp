#include "cli/LineWatch.h"
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include <string>

namespace kolven::cli {
namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Traces, LineWatchTest,
    ::testing::Values(
        WatchCase{"CleanWrite", ">FF <55 >02 <55 >00 <00 >0A <0A >05 <05", false},
        WatchCase{"DataEchoWrongThenRepeatClean",
                  ">FF <55 >02 <55 >00 <00 >0A <0A >05 <07 >FF <55 >02 <55 >00 <00 >0A <0A >05 <05", false},
        WatchCase{"BothAttemptsWrong", ">FF <55 >02 <55 >00 <00 >0A <0B >FF <55 >02 <55 >00 <00 >0A <0A >05 <06", true},
        WatchCase{"CleanRead", ">FF <55 >01 <55 >00 <00 >62 <34 >00 <00 >63 <12", false},
        WatchCase{"ReadHighEchoWrong", ">FF <55 >01 <55 >00 <01", true},
        WatchCase{"BitWriteReadsThenWrites", ">FF <55 >01 <55 >00 <00 >87 <41 >FF <55 >02 <55 >00 <00 >87 <87 >43 <43",
                  false}),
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

    auto w = parseArguments({"write", "W10", "-5"}, error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->args, (std::vector<std::string>{"W10", "-5"}));
    EXPECT_FALSE(parseArguments({"--port"}, error));
    EXPECT_EQ(error, "--port needs a value");
    EXPECT_FALSE(parseArguments({"export", "a.sdt", "b.txt", "--out", "c"}, error));
}

} // namespace
} // namespace kolven::cli
