/*
 * Turns the command line of kolven-board into a filled BoardOptions and builds its help text. The
 * parser walks the arguments once from left to right, checking each value as it meets it, and
 * stops at the first problem with a message in place of the options. Nothing is acted on here:
 * --help and --version merely set flags, so the caller decides what they do. The help text takes
 * its control command section from ControlInterpreter, which keeps both descriptions the same.
 */
#include "BoardOptions.h"

#include "ControlInterpreter.h"

#include <cctype>
#include <optional>

namespace kolven::board {

namespace {
std::optional<std::uint64_t> unsignedNumber(const std::string& s, std::uint64_t max)
{
    // Nineteen digits at most: the largest such number, 9999999999999999999, still fits in 64
    // bits, so std::stoull below cannot throw. Leading zeros count towards the length.
    if (s.empty() || s.size() > 19)
        return std::nullopt;
    // std::stoull alone would accept leading blanks, a sign and trailing text; "-1" would even
    // wrap to a huge value. The cast is needed because std::isdigit is undefined for negative char
    // values.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    auto v = std::stoull(s);
    if (v > max)
        return std::nullopt;
    return v;
}
} // namespace

std::variant<BoardOptions, std::string> parseBoardOptions(const std::vector<std::string>& args)
{
    BoardOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop doesn't
        // read it as an option. The value isn't examined: in "--link --trace", "--trace" becomes
        // the path.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--no-timing") {
            o.timing = false;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--rtc") {
            o.realTimeClock = true;
        } else if (a == "--events") {
            o.events = true;
        } else if (a == "--shift-minutes") {
            // A missing value and a bad number both end up as nullopt, so one message serves both.
            // The && order in the other branches likewise fetches v before testing it.
            auto n = value(v) ? unsignedNumber(v, 1440) : std::nullopt;
            if (!n)
                return std::string("--shift-minutes takes minutes, 0-1440");
            o.shiftMinutes = static_cast<int>(*n);
        } else if (a == "--baud") {
            // Compared as text, so std::stoi below sees one of two known strings and cannot throw;
            // "09600" is refused.
            if (!value(v) || (v != "9600" && v != "19200"))
                return std::string("--baud takes 9600 or 19200");
            o.baud = std::stoi(v);
        } else if (a == "--spindles") {
            if (!value(v) || (v != "24" && v != "36"))
                return std::string("--spindles takes 24 or 36");
            o.spindles = std::stoi(v);
            // Tells an explicit 24 from the default 24, which the value alone cannot show; by the
            // help text, a saved state may supply the count when none is given.
            o.spindlesGiven = true;
        } else if (a == "--write-demo-program") {
            if (!value(v) || v.empty())
                return a + " takes a path without extension";
            o.demoProgramBase = v;
        } else if (a == "--link" || a == "--state" || a == "--control") {
            // An empty path is refused because an empty string is what these fields hold when the
            // option is absent. The conditional below picks the field to assign.
            if (!value(v) || v.empty())
                return a + " takes a path";
            (a == "--link" ? o.linkPath : a == "--state" ? o.statePath : o.controlPath) = v;
        } else if (a == "--seed") {
            auto n = value(v) ? unsignedNumber(v, UINT64_MAX) : std::nullopt;
            if (!n)
                return std::string("--seed takes an unsigned number");
            o.seed = *n;
        } else if (a == "--speed") {
            auto n = value(v) ? unsignedNumber(v, 3000) : std::nullopt;
            if (!n)
                return std::string("--speed takes cans per minute, 0-3000");
            o.speed = static_cast<int>(*n);
        } else if (a == "--passcode") {
            auto n = value(v) ? unsignedNumber(v, 65535) : std::nullopt;
            if (!n)
                return std::string("--passcode takes a number 0-65535");
            o.passcode = static_cast<std::uint16_t>(*n);
        } else {
            // Ends parsing even if --help came earlier: "--help --bogus" gives this error, not the
            // help.
            return "unknown option " + a;
        }
    }
    // An option given twice keeps its last value, since each occurrence overwrites the field.
    return o;
}

std::string boardUsage()
{
    std::string text = "Usage: kolven-board [options]\n"
                       "Plays the K6290 target board and the machine behind it on a pseudo-terminal.\n"
                       "The first line written to standard output is the device path to open.\n"
                       "\n"
                       "  --baud 9600|19200   line timing: each reply arrives two byte times after the\n"
                       "                      host's byte (default 9600)\n"
                       "  --no-timing         reply at once\n"
                       "  --spindles 24|36    spindles of the machine (default 24, or the saved state's)\n"
                       "  --link PATH         make PATH a symbolic link to the device (removed at exit)\n"
                       "  --state FILE        load the board's memory from FILE at start, save it at exit\n"
                       "  --control PATH      Unix-domain socket for control commands (below)\n"
                       "  --trace             write every byte to standard error, as >FF <55\n"
                       "  --speed CPM         speed the machine runs at (default 1150)\n"
                       "  --seed N            seed of the machine's chance events (default 1)\n"
                       "  --passcode N        factory passcode in W1298 (default 0)\n"
                       "  --rtc               the board has a real-time clock in B43008..B43017 (boards\n"
                       "                      6 and A); without it those bytes are plain memory\n"
                       "  --events            now and then an infeed jam, a processor fault or network\n"
                       "                      error, a Q.C. sample, a key switch turned, a speed change\n"
                       "                      (drawn from --seed)\n"
                       "  --shift-minutes N   the shift ends by itself every N minutes of running\n"
                       "                      (default 0: only when the host ends it)\n"
                       "  --write-demo-program BASE\n"
                       "                      write a demo program for this board (BASE.qpx, .rev, .hex,\n"
                       "                      .lcf) and end\n"
                       "  --help              this text\n"
                       "  --version           the version of kolven-board\n"
                       "\n"
                       "Control commands, one a line, each answered by one line (ok ... or error ...):\n";
    std::string list = ControlInterpreter::commandList();
    std::size_t start = 0;
    // Indents the list line by line. Its last line must end in a newline too: otherwise find
    // returns npos, end + 1 wraps to 0 and the loop starts over without end.
    while (start < list.size()) {
        auto end = list.find('\n', start);
        text += "  " + list.substr(start, end - start) + "\n";
        start = end + 1;
    }
    text += "\n"
            "unplug closes the pseudo-terminal, so the host sees a hang-up as with a pulled\n"
            "cable; replug opens a new one (a new device path), prints its path on standard\n"
            "output and points the --link symbolic link at it.\n";
    return text;
}

} // namespace kolven::board
