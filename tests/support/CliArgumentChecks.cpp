/*
 * Turns arbitrary bytes into a command line and holds the parser to its promises on it. The bytes
 * become arguments, the arguments are parsed, and what was accepted is checked against the ranges
 * tested here. The options are then written back from the option table, parsed a second time and
 * compared with the first reading. A false result leaves its reason in why.
 */
#include "FuzzChecks.h"

#include "cli/CliCommandTable.h"
#include "cli/CliOptionTable.h"
#include "cli/CliOptions.h"

namespace kolven::test {

namespace {

using kolven::cli::CliOptions;

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// NUL separates arguments rather than ending them: "a", NUL, "b" gives two, and a trailing NUL
// adds an empty last one. No bytes at all give no arguments, not one empty argument.
std::vector<std::string> argumentsOf(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> arguments;
    if (bytes.empty())
        return arguments;
    std::string current;
    for (std::uint8_t b : bytes) {
        if (b == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(b);
        }
    }
    arguments.push_back(current);
    return arguments;
}

// The options written back as a command line from the option table, every
// operand after "--"; a value after an equals sign or as the next argument.
std::vector<std::string> commandLineOf(const CliOptions& o, bool joined)
{
    std::vector<std::string> line;
    auto write = [&](const kolven::cli::CliOption& option) {
        // An option that is not given is left out, so the second parse has to arrive at its
        // default by itself.
        const auto value = option.given ? option.given(o) : std::nullopt;
        if (!value)
            return;
        if (!option.value)
            line.push_back(option.name);
        else if (joined)
            line.push_back(std::string(option.name) + "=" + *value);
        else
            line.insert(line.end(), {option.name, *value});
    };
    // Global options go before the command word, the command's own after it. An option that fits
    // neither test is not written at all, and sameOptions then shows the loss if it was set.
    for (const auto& option : kolven::cli::cliOptions())
        if (kolven::cli::isGlobalOption(option))
            write(option);
    line.push_back(o.command);
    for (const auto& option : kolven::cli::cliOptions())
        if (kolven::cli::followsCommand(option, o.command))
            write(option);
    // Without the separator an operand such as "-x" would be read as an option the second time.
    line.push_back("--");
    line.insert(line.end(), o.args.begin(), o.args.end());
    return line;
}

// A member that is not compared here can change on the way through the command line without the
// check noticing, so a new option needs its comparison too.
bool sameOptions(const CliOptions& a, const CliOptions& b)
{
    return a.folder == b.folder && a.device == b.device && a.port == b.port && a.baud == b.baud && a.yes == b.yes &&
           a.help == b.help && a.version == b.version && a.command == b.command && a.args == b.args &&
           a.outFile == b.outFile && a.fromFile == b.fromFile && a.sections == b.sections && a.format == b.format &&
           a.interval == b.interval && a.count == b.count;
}

} // namespace

bool checkCliArguments(std::span<const std::uint8_t> bytes, std::string& why)
{
    const auto arguments = argumentsOf(bytes);
    std::string error;
    const auto options = kolven::cli::parseArguments(arguments, error);
    if (!options)
        return error.empty() ? fail(why, "a command line refused without a reason") : true;
    const CliOptions& o = *options;
    // A line asking for help or the version is not held to the rules below, which presume a
    // command to run.
    if (o.help || o.version)
        return true;
    if (!kolven::cli::findCliCommand(o.command))
        return fail(why, "the unknown command \"" + o.command + "\" was taken");
    if (o.port && (*o.port < 1 || *o.port > 99))
        return fail(why, "--port " + std::to_string(*o.port) + " was taken");
    if (o.baud && *o.baud != 9600 && *o.baud != 19200)
        return fail(why, "--baud " + std::to_string(*o.baud) + " was taken");
    if (o.sections != "setup" && o.sections != "shift" && o.sections != "both")
        return fail(why, "--sections " + o.sections + " was taken");
    // The interval is counted in milliseconds: 1 is the least, and 86400 * 1000 = 86400000, one
    // day, the most.
    if (o.interval.count() < 1 || o.interval.count() > 86400 * 1000LL)
        return fail(why, "an interval of " + std::to_string(o.interval.count()) + " ms was taken");
    if (o.count && *o.count < 1)
        return fail(why, "--count " + std::to_string(*o.count) + " was taken");
    if (o.command == "upload" && o.outFile.empty())
        return fail(why, "upload without --out was taken");

    for (bool joined : {false, true}) {
        const std::string form = joined ? " (values after \"=\")" : "";
        std::string again;
        const auto reread = kolven::cli::parseArguments(commandLineOf(o, joined), again);
        if (!reread)
            return fail(why, "the command line written back from the options" + form + " is refused: " + again);
        if (!sameOptions(*reread, o))
            return fail(why, "the command line written back from the options" + form + " reads otherwise");
    }
    return true;
}

} // namespace kolven::test
