/*
 * Turns the argument list into a CliOptions, going from left to right in two phases divided by the
 * command word. Before it only global options are accepted; after it the command's own options are
 * consumed and what remains becomes its operands. The option table decides what an option is and
 * stores its value, and checkOperands then judges the complete result. The first error ends the
 * parsing.
 */
#include "CliOptions.h"

#include "CliCommandTable.h"
#include "CliOptionTable.h"
#include "OutputFormat.h"
#include "PlsCommands.h"

namespace kolven::cli {

namespace {

bool knownGroup(const std::string& name)
{
    return name == "setup" || name == "shift" || name == "all";
}

// Checks the operands of the command once everything is parsed.
bool checkOperands(const CliOptions& o, std::string& error)
{
    // Operands are counted only after parsing, so options may stand before, between or after them.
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
        // The count is tested first, so args[0] is read only when it exists.
        if (count != 1 || !knownGroup(o.args[0])) {
            error = "upload needs a group: setup, shift or all";
            return false;
        }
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
    if (o.command == "program" && (count != 2 || (o.args[0] != "download" && o.args[0] != "upload"))) {
        error = "program needs download or upload and a program file (.qpx)";
        return false;
    }
    if (o.command == "diff" && count != 1 && count != 2) {
        error = "diff needs a set-up file (against the board) or two set-up files";
        return false;
    }
    if (o.command == "log" && count != 0) {
        error = "log takes no operands";
        return false;
    }
    if (o.command == "export" && count != 2) {
        error = "export needs a set-up file and an output file";
        return false;
    }
    // The operands of pls may still include --clear, which the parser leaves in place because its
    // row has no take function.
    if (o.command == "pls" && !checkPlsOperands(o.args, error))
        return false;
    if (o.command == "report" && count != 2) {
        error = "report needs a set-up file and an output file";
        return false;
    }
    if (o.command == "publish") {
        if (count != 0) {
            error = "publish takes no operands (the tags come from --tags FILE)";
            return false;
        }
        if (o.broker.empty() || o.line.empty()) {
            error = "publish needs --broker mqtt://HOST[:PORT] and --line NAME";
            return false;
        }
        if (!o.passwordFile.empty() && o.username.empty()) {
            error = "--password-file needs --username";
            return false;
        }
        // True when exactly one of the two is missing; both given or both absent pass.
        if ((o.certFile.empty()) != (o.keyFile.empty())) {
            error = "--cert and --key go together";
            return false;
        }
    }
    if (!checkOutputOptions(o, error))
        return false;
    return true;
}

} // namespace

std::optional<CliOptions> parseArguments(const std::vector<std::string>& arguments, std::string& error)
{
    CliOptions o;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // "--" ends the options only after a command; before one it is refused as an unknown
        // option.
        if (!o.command.empty() && a == "--") {
            o.args.insert(o.args.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            break;
        }
        // --name=value, or --name and its value in the next argument.
        const auto equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        // Without an equals sign the position is npos and the whole argument is the name. An
        // operand such as "a=b" is not split, since it doesn't begin with "--".
        const std::string name = a.substr(0, equals);
        const CliOption* option = findCliOption(name);
        // After "read", --format applies, but --port does not, and neither does --interval, which
        // belongs to other commands.
        const bool applies = option && option->take &&
                             (option->answersAtOnce ||
                              (o.command.empty() ? isGlobalOption(*option) : followsCommand(*option, o.command)));
        if (applies) {
            std::string value;
            // "--port=" supplies an empty value, which goes to the take function and is not
            // reported as missing.
            if (equals != std::string::npos) {
                if (!option->value) {
                    error = name + " takes no value";
                    return std::nullopt;
                }
                value = a.substr(equals + 1);
            } else if (option->value) {
                if (i + 1 >= arguments.size()) {
                    error = name + " needs a value";
                    return std::nullopt;
                }
                // Takes the next argument whatever it begins with, and moves i so that the loop
                // doesn't read it again.
                value = arguments[++i];
            }
            if (!option->take(o, value, error))
                return std::nullopt;
            // Returning before checkOperands lets "read --help" through without an address.
            if (option->answersAtOnce)
                return o;
            continue;
        }
        if (!o.command.empty()) {
            if (option && isGlobalOption(*option)) {
                error = name + " goes before the command";
                return std::nullopt;
            }
            // Unclaimed arguments stay operands even with a leading dash, so "-5" can be the value
            // of write.
            o.args.push_back(a);
            continue;
        }
        // A lone "-" passes this test and is looked up as a command.
        if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (!findCliCommand(a)) {
            error = "unknown command " + a;
            return std::nullopt;
        }
        o.command = a;
    }

    // Reached with no arguments, or with global options alone.
    if (o.command.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    if (!checkOperands(o, error))
        return std::nullopt;
    return o;
}

} // namespace kolven::cli
