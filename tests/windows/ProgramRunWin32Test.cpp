// kolvenctl's start of a helper program on Windows: the arguments arrive as they were
// given, both output streams are collected, the exit status is the helper's.
#include "base/ProgramFolder.h"
#include "cli/ProgramRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using kolven::cli::runProgram;

std::string echoHelper()
{
    return kolven::executableFolder() + "\\test_echo_arguments.exe";
}

TEST(Win32ProgramRun, ArgumentsArriveUnchangedWhateverTheyHoldAndTheStatusIsTheHelpers)
{
    // Backslashes before a quote, or ending an argument that needs quoting, are where Windows'
    // command-line rules require doubling.
    const std::vector<std::string> arguments{
        "plain",      "two words", "",      "say \"hi\"", "C:\\folder with space\\", "back\\\\slashes\\\"quote",
        "Größe 5 °C", "tab\there", "%PATH%"};
    const auto run = runProgram(echoHelper(), arguments);
    ASSERT_EQ(run.spawnError, 0);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 7);
    std::string expected;
    for (const auto& argument : arguments)
        expected += "[" + argument + "]\n";
    // The helper's stdout is in text mode, so each line end arrives as \r\n; dropping \r makes the
    // texts comparable.
    std::string out = run.out;
    std::erase(out, '\r');
    EXPECT_EQ(out, expected);
    EXPECT_NE(run.err.find("9 arguments"), std::string::npos) << run.err;
}

TEST(Win32ProgramRun, MuchOutputOnBothStreamsAtOnceNeverStallsTheHelper)
{
    // The helper alternates 4096-byte chunks between the streams, 244 full ones and a last of 576.
    // Reading one stream to its end before the other would let the unread pipe fill and block the
    // helper. The chunks hold no line ends, so the sizes are exact.
    const auto run = runProgram(echoHelper(), {"--flood", "1000000"});
    ASSERT_EQ(run.spawnError, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.size(), 1000000u);
    EXPECT_EQ(run.err.size(), 1000000u);
}

TEST(Win32ProgramRun, AHelperThatIsNotThereIsNoSuchFile)
{
    const auto run = runProgram(kolven::executableFolder() + "\\no-such-helper.exe", {"x"});
    EXPECT_EQ(run.spawnError, ENOENT);
    EXPECT_FALSE(run.exited);
}

} // namespace
