/*
 * Turns the command line into a CliOptions value, or into an error sentence and an empty result.
 * One pass from left to right has two phases: up to the command name, arguments must be general
 * options; after it, they are the command's own options or its operands. Operands are checked
 * after the pass, because options may stand between or behind them. Output options and pls
 * operands go to helpers that report through the same error string.
 */
#include "CliOptions.h"

#include "OutputFormat.h"
#include "PlsCommands.h"

#include <charconv>

namespace kolven::cli {

namespace {

// The whole text must be a number: "12x", "", " 5" and "+5" give nothing, and neither does a value
// too large for int. "-5" is accepted, so callers check the range themselves.
std::optional<int> wholeNumber(const std::string& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A name missing from this list is refused before any operand is collected, so a new command has
// to be added here as well as in the usage text.
bool knownCommand(const std::string& name)
{
    for (const char* c :
         {"read", "write", "status", "upload", "download", "export", "pls", "report", "watch", "program"})
        if (name == c)
            return true;
    return false;
}

bool knownGroup(const std::string& name)
{
    return name == "setup" || name == "shift" || name == "all";
}

// Checks the operands of the command once everything is parsed.
bool checkOperands(const CliOptions& o, std::string& error)
{
    // The first rule that fails sets the error and ends the check, so the user sees one message at
    // a time.
    auto count = o.args.size();
    if (o.command == "read" && count == 0) {
        error = "read needs at least one address";
        return false;
    }
    if (o.command == "write" && count != 2) {
        error = "write needs an address and a value";
        return false;
    }
    if (o.command == "status" && count != 0) {
        error = "status takes no operands";
        return false;
    }
    if (o.command == "upload") {
        // The count is tested first, so args[0] is read only when it exists; the download and
        // program rules below rely on the same order.
        if (count != 1 || !knownGroup(o.args[0])) {
            error = "upload needs a group: setup, shift or all";
            return false;
        }
        // --out is required while --from may stay empty, in which case the upload starts from the
        // factory data set.
        if (o.outFile.empty()) {
            error = "upload needs --out FILE";
            return false;
        }
    }
    if ((o.command != "upload") && (!o.outFile.empty() || !o.fromFile.empty())) {
        error = "--out and --from belong to upload";
        return false;
    }
    if (o.command == "download" && (count != 2 || !knownGroup(o.args[0]))) {
        error = "download needs a group (setup, shift or all) and a set-up file";
        return false;
    }
    // Here download and upload are operands of program, not the commands of the same names, and
    // the second operand is the program file.
    if (o.command == "program" && (count != 2 || (o.args[0] != "download" && o.args[0] != "upload"))) {
        error = "program needs download or upload and a program file (.qpx)";
        return false;
    }
    if (o.command == "export" && count != 2) {
        error = "export needs a set-up file and an output file";
        return false;
    }
    if (o.command == "pls" && !checkPlsOperands(o.args, error))
        return false;
    if (o.command == "report" && count != 2) {
        error = "report needs a set-up file and an output file";
        return false;
    }
    if (!checkOutputOptions(o, error))
        return false;
    return true;
}

} // namespace

std::optional<CliOptions> parseArguments(const std::vector<std::string>& arguments, std::string& error)
{
    CliOptions o;
    std::size_t i = 0;
    // Takes the following argument as the value and moves i onto it, so the loop's own step then
    // passes both. The value is not inspected: in "--device --yes" the device becomes "--yes".
    // With nothing left, it sets the error and the caller just returns.
    auto valueOf = [&](const std::string& option) -> std::optional<std::string> {
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        return arguments[++i];
    };

    for (; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Help ends parsing at once, so it needs no command and skips the operand checks. An error
        // found further left still comes first, and a --help behind "--" is an ordinary operand.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        // With a command set, an argument that none of the branches below claims becomes an
        // operand, even with a leading dash. This is what lets "write 52 -1" pass a negative value
        // without the "--" separator.
        if (!o.command.empty()) {
            if (o.command == "upload" && (a == "--out" || a == "--from")) {
                auto v = valueOf(a);
                if (!v)
                    return std::nullopt;
                (a == "--out" ? o.outFile : o.fromFile) = *v;
                continue;
            }
            if (o.command == "report" && a == "--sections") {
                auto v = valueOf(a);
                if (!v)
                    return std::nullopt;
                // Checked here rather than in checkOperands, so a wrong section name is reported
                // before a missing file operand.
                if (*v != "setup" && *v != "shift" && *v != "both") {
                    error = "--sections takes setup, shift or both";
                    return std::nullopt;
                }
                o.sections = *v;
                continue;
            }
            // Which output options exist depends on the command, so the same word can be an option
            // after one command and an operand after another.
            if (isOutputOption(o.command, a)) {
                auto v = valueOf(a);
                // The test of v must come first: *v on an empty optional is undefined, and valueOf
                // has already set the error in that case.
                if (!v || !setOutputOption(o, a, *v, error))
                    return std::nullopt;
                continue;
            }
            // Without this branch a misplaced general option would silently become an operand and
            // lead to a confusing message about the operand count.
            if (a == "--folder" || a == "--device" || a == "--port" || a == "--baud" || a == "--yes") {
                error = a + " goes before the command";
                return std::nullopt;
            }
            // Everything behind "--" is taken literally, so "read -- --yes" yields the operand
            // "--yes". The inner loop uses up i, and the break then ends the outer one.
            if (a == "--") {
                for (++i; i < arguments.size(); ++i)
                    o.args.push_back(arguments[i]);
                break;
            }
            o.args.push_back(a);
            continue;
        }
        // General options may be repeated; the last value wins. Port and baud are converted and
        // checked at once, while folder and device are kept as given.
        if (a == "--folder" || a == "--device" || a == "--port" || a == "--baud") {
            auto v = valueOf(a);
            if (!v)
                return std::nullopt;
            if (a == "--folder") {
                o.folder = *v;
            } else if (a == "--device") {
                o.device = *v;
            } else if (a == "--port") {
                auto n = wholeNumber(*v);
                if (!n || *n < 1 || *n > 99) {
                    error = "--port takes a number from 1 to 99";
                    return std::nullopt;
                }
                o.port = n;
            } else {
                auto n = wholeNumber(*v);
                // Text such as "9600x" gets the same message as an unsupported rate, since both
                // fail this one test.
                if (!n || (*n != 9600 && *n != 19200)) {
                    error = "--baud takes 9600 or 19200";
                    return std::nullopt;
                }
                o.baud = n;
            }
            continue;
        }
        if (a == "--yes") {
            o.yes = true;
            continue;
        }
        // A lone "-" is too short to count as an option and is reported as an unknown command
        // instead.
        if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (!knownCommand(a)) {
            error = "unknown command " + a;
            return std::nullopt;
        }
        // Set at most once: from the next argument on, the branch for a known command handles
        // everything, so a second command name is an operand.
        o.command = a;
    }

    // Reached with an empty command line or with general options alone, such as "--yes".
    if (o.command.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    // Only now are the operand count and the options both final: in "upload setup --out FILE" the
    // file name arrives after the group.
    if (!checkOperands(o, error))
        return std::nullopt;
    return o;
}

// The adjacent literals join into one string. The text repeats limits that the parser enforces
// separately, such as ports 1 to 99 and the two baud rates, so a change to either has to be made
// in both places.
std::string usageText()
{
    return "Usage: kolvenctl [OPTIONS] COMMAND [ARGS...]\n"
           "\n"
           "Options (before the command):\n"
           "  --folder DIR    program folder (Support/RSPort.cfg, Support/PortMap.cfg, the fault text files);\n"
           "                  default: the folder the GUI uses.\n"
           "  --device PATH   serial device to open instead of the port-number mapping.\n"
           "  --port N        port number 1..99 instead of RSPort.cfg's (the file is not rewritten).\n"
           "  --baud B        9600 or 19200 instead of RSPort.cfg's.\n"
           "  --yes           answer Yes to the command's confirmation questions.\n"
           "  --help          show this text.\n"
           "\n"
           "Commands:\n"
           "  read ADDR... [--format jsonl]\n"
           "                            read each address in the order given; one result per line\n"
           "                            (jsonl: one object keyed by address, null for a failed read).\n"
           "  write ADDR VALUE          write VALUE to ADDR.\n"
           "  status [--format jsonl]   one status poll: the status-bar text, then the system message.\n"
           "  watch ADDR... [--interval SECONDS] [--count N] [--format csv|jsonl]\n"
           "                            read the addresses every SECONDS (default 1) and write a line each\n"
           "                            time: the local time, then the values (empty or null when a read\n"
           "                            fails); goes on through faults until Ctrl+C or N lines.\n"
           "  upload GROUP --out FILE [--from FILE]\n"
           "                            upload GROUP (setup, shift or all) into the factory data set\n"
           "                            or into set-up file --from, and save the result as FILE.\n"
           "  download GROUP FILE       write the GROUP elements of set-up file FILE to the controller\n"
           "                            (asks \"Data Download\": only --yes answers Yes).\n"
           "  export FILE OUT           export the shift data of set-up file FILE to the text file OUT.\n"
           "  pls set CHAN ON OFF [--clear]\n"
           "                            limit-switch channel CHAN on at ON and off at OFF (--clear: cleared first).\n"
           "  pls pulse CHAN ON OFF START\n"
           "                            channel CHAN as a pulse train: ON steps on, OFF off, from START.\n"
           "  pls clear CHAN            clear limit-switch channel CHAN.\n"
           "  pls recall CHAN           print the state and the position of channel CHAN.\n"
           "  pls offset POSITION       set the offset so that the shaft stands at POSITION.\n"
           "  pls config                print the 19 entries of the limit-switch configuration.\n"
           "  report FILE OUT [--sections setup|shift|both]\n"
           "                            the printed report of set-up file FILE as the PDF file OUT.\n"
           "  program download FILE.qpx download the controller program FILE.qpx (with its .rev, .hex\n"
           "                            and .lcf) into the board (asks first: only --yes answers Yes).\n"
           "  program upload FILE.qpx   read the board's program into FILE's .rev, .hex and .lcf files;\n"
           "                            FILE.qpx must exist (its first character names the board type).\n"
           "\n"
           "Exit status: 0 done; 1 a communication fault, a refusal by the board or a question\n"
           "answered No; 2 a usage error or a file that cannot be read or written; 3 a value\n"
           "refused by the link's own checks.\n";
}

} // namespace kolven::cli
