/*
 * Tests the argument parser, the help and version texts and the prompter on their own, with no
 * board and no files. The parser gives back filled options, or nothing and a message in the error
 * string, so the tests check both the fields and the exact wording. The prompter writes its
 * messages to a stream and answers by the yes flag it was built with, without reading any input.
 */
#include "cli/CliHelp.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompter.h"

#include "KolvenVersion.h"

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

    // A negative number after the command is an operand, although it starts with a dash.
    auto w = parseArguments({"write", "W10", "-5"}, error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->args, (std::vector<std::string>{"W10", "-5"}));
    EXPECT_FALSE(parseArguments({"--port"}, error));
    EXPECT_EQ(error, "--port needs a value");
    // export has no --out, so the option and its value count as operands and make too many of
    // them.
    EXPECT_FALSE(parseArguments({"export", "a.sdt", "b.txt", "--out", "c"}, error));
}

// A value after an equals sign reads as the next argument does, and a switch takes none.
TEST(CliOptions, TakesAValueAfterAnEqualsSign)
{
    std::string error;
    // Only the first equals sign splits name from value, so the folder is /f=g. The interval is
    // given in seconds: 0.25 becomes 250 milliseconds.
    auto o = parseArguments(
        {"--folder=/f=g", "--port=3", "--baud=19200", "watch", "W1", "--interval=0.25", "--count=4", "--format=jsonl"},
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->folder, "/f=g");
    EXPECT_EQ(o->port, 3);
    EXPECT_EQ(o->baud, 19200);
    EXPECT_EQ(o->interval, std::chrono::milliseconds(250));
    EXPECT_EQ(o->count, 4);
    EXPECT_EQ(o->format, "jsonl");

    struct Refused {
        std::vector<std::string> args;
        std::string error;
    };
    // 100 is one past the upper limit, and an empty value gets the same message as a number out of
    // range. The position counts too: --port is refused after the command, and --format is unknown
    // before it.
    for (const auto& c : std::vector<Refused>{
             {{"--port=100", "status"}, "--port takes a number from 1 to 99"},
             {{"--port=", "status"}, "--port takes a number from 1 to 99"},
             {{"--yes=1", "status"}, "--yes takes no value"},
             {{"status", "--port=3"}, "--port goes before the command"},
             {{"--format=jsonl", "status"}, "unknown option --format=jsonl"},
             {{"report", "a.sdt", "b.pdf", "--sections=all"}, "--sections takes setup, shift or both"},
         }) {
        EXPECT_FALSE(parseArguments(c.args, error)) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
    // After the command, an option of another command is an operand, as before.
    auto e = parseArguments({"export", "a.sdt", "--out=b"}, error);
    ASSERT_TRUE(e) << error;
    EXPECT_EQ(e->args, (std::vector<std::string>{"a.sdt", "--out=b"}));
}

// --help and --version answer at once wherever they stand; --help after a command names it.
TEST(CliOptions, HelpAndVersionAnswerAtOnce)
{
    std::string error;
    // The unknown --frob after --help is not reported, because parsing has already ended with the
    // help request.
    auto help = parseArguments({"read", "--help", "--frob"}, error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->help);
    EXPECT_EQ(help->command, "read");
    EXPECT_NE(helpText(*help).find("Usage: kolvenctl [OPTIONS] read ADDR... [--format jsonl]\n"), std::string::npos);
    // Without a command the general usage comes first in the text; rfind from position 0 checks
    // that the text starts with it.
    EXPECT_EQ(helpText(CliOptions{}).rfind("Usage: kolvenctl [OPTIONS] COMMAND [ARGS...]\n", 0), 0u);
    // --version needs no command after it.
    auto version = parseArguments({"--port", "3", "--version"}, error);
    ASSERT_TRUE(version) << error;
    EXPECT_TRUE(version->version);
    EXPECT_EQ(versionText(), "kolvenctl " KOLVEN_VERSION_TEXT "\n");
    EXPECT_FALSE(parseArguments({"--help=x"}, error));
    EXPECT_EQ(error, "--help takes no value");
}

// With the yes flag off, each question gets the answer that goes no further: Cancel for Retry and
// Cancel, No for Yes, No and Cancel. A plain Ok message is simply acknowledged.
TEST(CliPrompter, TitleTextLinesAndAnswers)
{
    std::ostringstream err;
    CliPrompter no(err, false);
    EXPECT_EQ(no.ask("KOLVEN", "Error Processing Request\r\n\r\nProcess Not Complete", Buttons::Ok, Icon::Exclamation),
              Answer::Ok);
    EXPECT_EQ(no.ask("W", "a\rb", Buttons::RetryCancel, Icon::Critical), Answer::Cancel);
    EXPECT_EQ(no.ask("Q", "?", Buttons::YesNoCancel, Icon::Question), Answer::No);
    // A carriage return with a line feed becomes one line break, and so does a carriage return
    // alone, as in the second message.
    EXPECT_EQ(err.str(), "KOLVEN: Error Processing Request\n\nProcess Not Complete\nW: a\nb\nQ: ?\n");
    // Stays set after the questions, so a caller can tell later that something was refused.
    EXPECT_TRUE(no.declined());

    std::ostringstream err2;
    CliPrompter yes(err2, true);
    EXPECT_EQ(yes.ask("Data Download", "x", Buttons::YesNo, Icon::Question), Answer::Yes);
    EXPECT_FALSE(yes.declined());

    // A message during a transfer starts below the progress line, not at its end.
    std::ostringstream err3;
    // The progress text ends without a line feed, and the prompter cannot see that from the
    // stream, so it has to be told.
    CliPrompter progress(err3, false);
    err3 << "\rUploading, Please Standby  5/138";
    progress.setProgressLineOpen(true);
    progress.ask("KOLVEN", "x", Buttons::Ok, Icon::Exclamation);
    progress.ask("KOLVEN", "y", Buttons::Ok, Icon::Exclamation);
    // The first message adds the missing line feed and clears the mark; the second therefore
    // follows without an empty line between them.
    EXPECT_EQ(err3.str(), "\rUploading, Please Standby  5/138\nKOLVEN: x\nKOLVEN: y\n");
}

} // namespace
} // namespace kolven::cli
