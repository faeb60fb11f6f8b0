/*
 * Builds the texts that kolvenctl prints for help and version from the command and option tables.
 * helpText() chooses between the help of one command and the general usage; both set their options
 * through optionLines() and columns(). Nothing is printed here: each function returns the finished
 * text.
 */
#include "CliHelp.h"

#include "CliOptionTable.h"

#include "KolvenVersion.h"
#include "manual/PlainText.h"

namespace kolven::cli {

namespace {

// Applies to the manual texts alone; columns() keeps the line breaks of its input.
constexpr std::size_t kWidth = 80;

// A term and its text in two columns; a term too wide for its column has the text below it.
std::string columns(const std::string& term, const char* text, std::size_t column)
{
    std::string out = "  " + term;
    std::string_view rest = text;
    bool first = true;
    while (true) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // The two leading blanks count. At column 28 a term of 25 characters makes 27 and gets one
        // blank; one of 26 no longer fits, so its text starts on the next line. The test also
        // keeps the unsigned subtraction from wrapping round.
        if (first && out.size() + 1 <= column)
            out += std::string(column - out.size(), ' ');
        else
            out += '\n' + std::string(column, ' ');
        out += line;
        first = false;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return out + '\n';
}

// For the global options `command` is not looked at, so callers may pass an empty one.
std::string optionLines(bool global, std::string_view command)
{
    std::string out;
    for (const auto& option : cliOptions())
        if (global ? isGlobalOption(option) : followsCommand(option, command))
            out += columns(optionSynopsis(option), option.help, global ? 18 : 22);
    return out;
}

} // namespace

std::string usageText()
{
    std::string text = "Usage: kolvenctl [OPTIONS] COMMAND [ARGS...]\n"
                       "\n"
                       "Options (before the command):\n";
    text += optionLines(true, {});
    text += "\nCommands:\n";
    for (const auto& command : cliCommands())
        for (const auto& form : command.forms)
            text += columns(form.synopsis, form.summary, 28);
    text += "\n"
            "Exit status: 0 done; 1 a communication fault, a refusal by the board or a question\n"
            "answered No; 2 a usage error or a file that cannot be read or written; 3 a value\n"
            "refused by the link's own checks; 4 publish: the broker refused the login or the\n"
            "certificate.\n";
    return text;
}

std::string commandHelp(const CliCommand& command)
{
    std::string text;
    // The seven blanks are as wide as "Usage: ", so the further forms line up under the first.
    for (std::size_t i = 0; i < command.forms.size(); ++i)
        text += (i ? "       kolvenctl [OPTIONS] " : "Usage: kolvenctl [OPTIONS] ") +
                std::string(command.forms[i].synopsis) + '\n';
    for (const auto& form : command.forms) {
        text += '\n';
        // With a single form the usage line already shows the synopsis; with several, each text
        // needs its own as a heading.
        if (command.forms.size() > 1)
            text += std::string(form.synopsis) + '\n' + manual::plainText(form.manual, 4, kWidth);
        else
            text += manual::plainText(form.manual, 2, kWidth);
    }
    if (command.notes)
        text += '\n' + manual::plainText(command.notes, 2, kWidth);
    const std::string options = optionLines(false, command.name);
    if (!options.empty())
        text += "\nOptions of " + std::string(command.name) + ":\n" + options;
    text += "\nThe options before the command and the exit status: kolvenctl --help.\n";
    return text;
}

std::string helpText(const CliOptions& options)
{
    // No command, or an unknown one, falls through to the general usage.
    if (const auto* command = findCliCommand(options.command))
        return commandHelp(*command);
    return usageText();
}

std::string versionText()
{
    return std::string("kolvenctl ") + KOLVEN_VERSION_TEXT + '\n';
}

} // namespace kolven::cli
