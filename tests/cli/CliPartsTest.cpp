/*
 * Checks the argument parser and the prompter by themselves, with no port or board behind them.
 * The parser gets a plain list of strings and gives back either the options or an error text. The
 * prompter writes to a string stream, so a test can compare both the answer it returns and the
 * exact characters it prints.
 */
#include "cli/CliOptions.h"
#include "cli/CliPrompter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kolven::cli {
namespace {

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

    // The -5 comes through as an operand although it starts with a dash, so the write command
    // itself can refuse it.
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
    EXPECT_EQ(no.ask("W", "a\rb", Buttons::RetryCancel, Icon::Critical), Answer::Cancel);
    EXPECT_EQ(no.ask("Q", "?", Buttons::YesNoCancel, Icon::Question), Answer::No);
    // A CR LF pair and a lone CR each come out as one line break, so "a\rb" fills two lines.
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
    // The first box ends the open progress line with one line break and uses the flag up; the
    // second box adds none.
    progress.setProgressLineOpen(true);
    progress.ask("KOLVEN", "x", Buttons::Ok, Icon::Exclamation);
    progress.ask("KOLVEN", "y", Buttons::Ok, Icon::Exclamation);
    EXPECT_EQ(err3.str(), "\rUploading, Please Standby  5/138\nKOLVEN: x\nKOLVEN: y\n");
}

} // namespace
} // namespace kolven::cli
