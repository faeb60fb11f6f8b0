/*
 * Checks the command line parser with arbitrary bytes by a round trip. checkCliArguments splits
 * the bytes into arguments and parses them, checks each accepted value against its range, writes
 * the options back as a command line and parses that again. Both parses must give equal options. A
 * new field in CliOptions therefore needs a place in both commandLineOf and sameOptions, or the
 * round trip does not cover it.
 */
#include "FuzzChecks.h"

#include "cli/CliOptions.h"

#include <cstdio>

namespace kolven::test {

namespace {

using kolven::cli::CliOptions;

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// Each NUL ends an argument and the rest forms the last one, so "a", NUL, "b" gives two arguments
// and "a", NUL gives "a" and an empty one. No bytes at all give no arguments, not one empty
// argument.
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

// Integer arithmetic keeps the milliseconds exact for the comparison after the second parse: 1500
// ms becomes "1.500", 50 ms becomes "0.050".
std::string secondsText(std::chrono::milliseconds interval)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(interval.count() / 1000),
                  static_cast<long long>(interval.count() % 1000));
    return text;
}

// The options written back as a command line, every operand after "--".
std::vector<std::string> commandLineOf(const CliOptions& o)
{
    std::vector<std::string> line;
    auto option = [&](const std::string& name, const std::string& value) {
        line.push_back(name);
        line.push_back(value);
    };
    // Empty strings and empty optionals count as not given and are left out.
    if (!o.folder.empty())
        option("--folder", o.folder);
    if (!o.device.empty())
        option("--device", o.device);
    if (o.port)
        option("--port", std::to_string(*o.port));
    if (o.baud)
        option("--baud", std::to_string(*o.baud));
    if (o.yes)
        line.push_back("--yes");
    line.push_back(o.command);
    // Options of a single command are written only for that command. If the parser kept a value
    // other than the default for a command that does not take it, the value would be missing here
    // and sameOptions would report the difference.
    if (o.command == "upload") {
        option("--out", o.outFile);
        if (!o.fromFile.empty())
            option("--from", o.fromFile);
    }
    if (o.command == "report")
        option("--sections", o.sections);
    if (!o.format.empty())
        option("--format", o.format);
    if (o.command == "watch") {
        option("--interval", secondsText(o.interval));
        if (o.count)
            option("--count", std::to_string(*o.count));
    }
    // Without this marker an operand that starts with a dash could be read back as an option.
    line.push_back("--");
    line.insert(line.end(), o.args.begin(), o.args.end());
    return line;
}

bool sameOptions(const CliOptions& a, const CliOptions& b)
{
    return a.folder == b.folder && a.device == b.device && a.port == b.port && a.baud == b.baud && a.yes == b.yes &&
           a.help == b.help && a.command == b.command && a.args == b.args && a.outFile == b.outFile &&
           a.fromFile == b.fromFile && a.sections == b.sections && a.format == b.format && a.interval == b.interval &&
           a.count == b.count;
}

bool knownCommand(const std::string& name)
{
    for (const char* c :
         {"read", "write", "status", "upload", "download", "export", "pls", "report", "watch", "program"})
        if (name == c)
            return true;
    return false;
}

} // namespace

bool checkCliArguments(std::span<const std::uint8_t> bytes, std::string& why)
{
    const auto arguments = argumentsOf(bytes);
    std::string error;
    const auto options = kolven::cli::parseArguments(arguments, error);
    // Refusing the input is a valid outcome, provided the parser says why.
    if (!options)
        return error.empty() ? fail(why, "a command line refused without a reason") : true;
    const CliOptions& o = *options;
    // A request for help ends the check: the command and the values beside it are not looked at.
    if (o.help)
        return true;
    if (!knownCommand(o.command))
        return fail(why, "the unknown command \"" + o.command + "\" was taken");
    if (o.port && (*o.port < 1 || *o.port > 99))
        return fail(why, "--port " + std::to_string(*o.port) + " was taken");
    if (o.baud && *o.baud != 9600 && *o.baud != 19200)
        return fail(why, "--baud " + std::to_string(*o.baud) + " was taken");
    if (o.sections != "setup" && o.sections != "shift" && o.sections != "both")
        return fail(why, "--sections " + o.sections + " was taken");
    // From 1 ms to one day: 86400 s * 1000 = 86,400,000 ms.
    if (o.interval.count() < 1 || o.interval.count() > 86400 * 1000LL)
        return fail(why, "an interval of " + std::to_string(o.interval.count()) + " ms was taken");
    if (o.count && *o.count < 1)
        return fail(why, "--count " + std::to_string(*o.count) + " was taken");
    if (o.command == "upload" && o.outFile.empty())
        return fail(why, "upload without --out was taken");

    std::string again;
    const auto reread = kolven::cli::parseArguments(commandLineOf(o), again);
    if (!reread)
        return fail(why, "the command line written back from the options is refused: " + again);
    if (!sameOptions(*reread, o))
        return fail(why, "the command line written back from the options reads otherwise");
    return true;
}

} // namespace kolven::test
