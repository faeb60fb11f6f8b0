/*
 * Compares the finished manual and help pages with the option and command tables, the board's
 * usage text and what kolvenctl prints. Pages and help output are first reduced to bare words with
 * single blanks between them, so layout, fonts and line breaks do not count. A plain find() can
 * then tell whether a synopsis is followed directly by its text.
 */
#include "board/BoardOptions.h"
#include "cli/CliCommandTable.h"
#include "cli/CliOptionTable.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TextFiles.h"

#include "KolvenVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace kolven::cli {
namespace {

// Text with every run of blanks and line ends as one blank.
std::string words(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        // Blanks at the start or after another blank are dropped, so "  a\n b" gives "a b".
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that holds `what` is not
    // replaced again. `what` must not be empty, or the loop would never end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// A manual page as the words it shows: no requests, fonts or escapes.
std::string roffWords(std::string roff)
{
    std::string text;
    // Request lines go with their arguments. This must come before "\&" is taken out below, or a
    // text line such as "\&.hidden" would look like a request.
    for (const auto& line : test::linesOf(roff))
        if (line.empty() || line[0] != '.')
            text += line + '\n';
    for (const char* font : {"\\fB", "\\fI", "\\fR", "\\&"})
        replaceAll(text, font, "");
    replaceAll(text, "\\-", "-");
    replaceAll(text, "\\(em", "\xE2\x80\x94");
    // Comes last, so that a backslash made here is not read as the start of an escape: "\efB"
    // shows as "\fB", which the font step would have removed.
    replaceAll(text, "\\e", "\\");
    return words(text);
}

// A help page as the words it shows: no tags or entities.
std::string htmlWords(const std::string& html)
{
    std::string text;
    bool inTag = false;
    for (char c : html) {
        // Tags leave no blank behind, so words of neighbouring elements stay apart only where the
        // page has a blank or line end between them.
        if (c == '<' || c == '>')
            inTag = c == '<';
        else if (!inTag)
            text += c;
    }
    replaceAll(text, "&lt;", "<");
    replaceAll(text, "&gt;", ">");
    replaceAll(text, "&quot;", "\"");
    // Comes last, so that "&amp;lt;" ends as "&lt;" and not as "<".
    replaceAll(text, "&amp;", "&");
    return words(text);
}

// Manual markup as the words it shows.
std::string markupWords(std::string markup)
{
    replaceAll(markup, "```", "");
    replaceAll(markup, "`", "");
    return words(markup);
}

std::string helpOf(const std::vector<std::string>& args)
{
    auto r = test::runProgram(KOLVENCTL_PROGRAM, args);
    // A failed run is recorded but its output is still returned. `args` must hold at least one
    // entry.
    EXPECT_EQ(r.status, 0) << args[0];
    return words(r.out);
}

// The manual page, the help page and --help are made from the same tables:
// every option and every command, with its whole text, is in each.
TEST(ManualPages, ShowEveryOptionAndCommandOfTheTables)
{
    const std::string page = roffWords(test::readFile(KOLVEN_MAN_FOLDER "/kolvenctl.1"));
    const std::string help = htmlWords(test::readFile(KOLVEN_HELP_FOLDER "/kolvenctl.html"));
    const std::string usage = helpOf({"--help"});
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(help.empty());

    for (const auto& option : cliOptions()) {
        SCOPED_TRACE(option.name);
        const std::string synopsis = optionSynopsis(option);
        const std::string text = markupWords(option.manual ? option.manual : option.help);
        EXPECT_NE(page.find(synopsis + " " + text), std::string::npos);
        EXPECT_NE(help.find(synopsis + " " + text), std::string::npos);
        if (isGlobalOption(option)) {
            EXPECT_NE(usage.find(synopsis + " " + words(option.help)), std::string::npos);
        }
        for (auto command : option.commands)
            EXPECT_NE(helpOf({std::string(command), "--help"}).find(synopsis + " " + words(option.help)),
                      std::string::npos)
                << command;
    }
    for (const auto& command : cliCommands()) {
        const std::string commandHelp = helpOf({command.name, "--help"});
        for (const auto& form : command.forms) {
            SCOPED_TRACE(form.synopsis);
            const std::string text = markupWords(form.manual);
            EXPECT_NE(page.find(std::string(form.synopsis) + " " + text), std::string::npos);
            EXPECT_NE(help.find(std::string(form.synopsis) + " " + text), std::string::npos);
            EXPECT_NE(usage.find(std::string(form.synopsis) + " " + words(form.summary)), std::string::npos);
            // Here the text is looked for without its synopsis, so the command's own help may lay
            // the two out apart.
            EXPECT_NE(commandHelp.find(text), std::string::npos);
        }
        if (command.notes) {
            EXPECT_NE(page.find(markupWords(command.notes)), std::string::npos);
            EXPECT_NE(commandHelp.find(markupWords(command.notes)), std::string::npos);
        }
    }
}

// kolven-board's page has every option its --help lists.
TEST(ManualPages, BoardPageHasEveryOptionOfTheBoard)
{
    const std::string page = roffWords(test::readFile(KOLVEN_MAN_FOLDER "/kolven-board.1"));
    int options = 0;
    for (const auto& line : test::linesOf(board::boardUsage())) {
        if (line.rfind("  --", 0) != 0)
            continue;
        ++options;
        // "  --speed N" gives "--speed"; with no blank after the option, the rest of the line is
        // taken.
        const std::string option = line.substr(2, line.find(' ', 2) - 2);
        EXPECT_NE(page.find(option), std::string::npos) << option;
    }
    // Keeps the test from passing when the usage text no longer has lines that match the pattern
    // above.
    EXPECT_GT(options, 10);
    EXPECT_NE(page.find("fault echo N [K]"), std::string::npos) << "the control commands are listed";
}

TEST(ManualPages, VersionIsTheProjectVersion)
{
    auto r = test::runProgram(KOLVENCTL_PROGRAM, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kolvenctl " KOLVEN_VERSION_TEXT "\n");
    // The raw page is searched, because roffWords() drops lines that begin with a dot, arguments
    // included.
    EXPECT_NE(test::readFile(KOLVEN_MAN_FOLDER "/kolvenctl.1").find("\"KOLVEN " KOLVEN_VERSION_TEXT "\""),
              std::string::npos);
}

} // namespace
} // namespace kolven::cli
