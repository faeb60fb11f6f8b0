/*
 * Describes the options of kolvenctl in one table, along with the functions that read a value into
 * CliOptions and the ones that turn it back into command-line text. The parser looks a name up
 * with findCliOption, asks isGlobalOption or followsCommand whether the option fits at that place,
 * and then calls its take function. Rules that join options, such as --cert with --key, are
 * checked only after parsing. The given functions work the other way and return nothing for an
 * option that is not to be written. The table is built on first use and is const, so pointers into
 * it stay valid while the program runs.
 */
#include "CliOptionTable.h"

#include "OutputFormat.h"

#include <charconv>
#include <cstdio>

namespace kolven::cli {

namespace {

// Reads a decimal int and accepts it only if the whole text is the number. Unlike atoi, from_chars
// reports overflow and skips no leading blanks, and it takes a minus sign but no plus. So "12"
// gives 12 and "-3" gives -3, while "", " 12", "+12", "12x" and "99999999999" give nothing. Range
// limits are left to the callers.
std::optional<int> wholeNumber(const std::string& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: for "12x" from_chars succeeds with 12 and leaves end at the x, so
    // only the comparison with the end of the text catches it.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Turns the convention of CliOptions that an empty string means "not given" into an empty
// optional, which is how a given function says that the option is not to be written. An option
// given with an empty value therefore can't be told from one left out.
std::optional<std::string> unlessEmpty(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// For int members that are optional themselves: the number becomes decimal text, and an unset one
// stays unset. Zero would still be written, since the test is for presence and not for the value.
std::optional<std::string> numberGiven(const std::optional<int>& number)
{
    return number ? std::optional<std::string>(std::to_string(*number)) : std::nullopt;
}

// Writes a millisecond count as seconds with three decimals, using integer arithmetic so that
// nothing is rounded: 1500 gives "1.500" and 200 gives "0.200".
std::string secondsText(std::chrono::milliseconds interval)
{
    char text[32];
    // The padding in %03lld carries the value: 1050 ms is 1 and 50, which must read "1.050", as
    // "1.50" would mean 1500 ms. The casts match %lld whatever integer type the duration counts
    // in.
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(interval.count() / 1000),
                  static_cast<long long>(interval.count() % 1000));
    return text;
}

// Stores the folder without looking at the disk, so it can't fail. The error parameter is there
// only because the table's take pointer has one signature for all options.
bool takeFolder(CliOptions& o, const std::string& value, std::string&)
{
    o.folder = value;
    return true;
}

// Stored as written; the device is not opened or looked for here.
bool takeDevice(CliOptions& o, const std::string& value, std::string&)
{
    o.device = value;
    return true;
}

// Refuses text that is not a whole number as well as 0 and 100, the first values outside the
// range. On refusal o.port keeps its former state; the caller stops parsing on false.
bool takePort(CliOptions& o, const std::string& value, std::string& error)
{
    auto n = wholeNumber(value);
    // The test for an empty result has to come first, because the two comparisons dereference n.
    if (!n || *n < 1 || *n > 99) {
        error = "--port takes a number from 1 to 99";
        return false;
    }
    o.port = n;
    return true;
}

// Compares numbers and not text, so "09600" passes and is held as 9600. The two speeds also stand
// in the choices, help and manual of the --baud row, which must change together with this test.
bool takeBaud(CliOptions& o, const std::string& value, std::string& error)
{
    auto n = wholeNumber(value);
    if (!n || (*n != 9600 && *n != 19200)) {
        error = "--baud takes 9600 or 19200";
        return false;
    }
    o.baud = n;
    return true;
}

// A switch gets an empty value and ignores it. The parser has already refused "--yes=1", because
// the row of --yes names no value.
bool takeYes(CliOptions& o, const std::string&, std::string&)
{
    o.yes = true;
    return true;
}

// Sets only the flag. Since the row has answersAtOnce, the parser returns right after this call,
// and the flag is what tells the caller why the command or its operands may be absent.
bool takeHelp(CliOptions& o, const std::string&, std::string&)
{
    o.help = true;
    return true;
}

// Ends the parsing in the same way as takeHelp, so the options returned may hold no command.
bool takeVersion(CliOptions& o, const std::string&, std::string&)
{
    o.version = true;
    return true;
}

// Accepts an empty value here; checkOperands later treats it like a missing --out and refuses the
// upload.
bool takeOut(CliOptions& o, const std::string& value, std::string&)
{
    o.outFile = value;
    return true;
}

// An empty value leaves fromFile as it is by default, which stands for starting from the factory
// data set.
bool takeFrom(CliOptions& o, const std::string& value, std::string&)
{
    o.fromFile = value;
    return true;
}

// Exact, case-sensitive match, so "Setup" is refused. The member starts as "both", so it holds one
// of the three words whether or not the option was given.
bool takeSections(CliOptions& o, const std::string& value, std::string& error)
{
    if (value != "setup" && value != "shift" && value != "both") {
        error = "--sections takes setup, shift or both";
        return false;
    }
    o.sections = value;
    return true;
}

// Leaves the check and the storing to setOutputOption, which also serves takeInterval and
// takeCount. The name passed along tells it which of the three options it is handling, so it must
// match the name in the table.
bool takeFormat(CliOptions& o, const std::string& value, std::string& error)
{
    return setOutputOption(o, "--format", value, error);
}

bool takeVerify(CliOptions& o, const std::string&, std::string&)
{
    o.verify = true;
    return true;
}

// Keeps the time as text; its form is not checked at this stage, so a malformed TIME gets through
// parsing.
bool takeSince(CliOptions& o, const std::string& value, std::string&)
{
    o.since = value;
    return true;
}

// Refuses an empty value too, so an empty kind in CliOptions can only mean that the option was not
// given.
bool takeKind(CliOptions& o, const std::string& value, std::string& error)
{
    if (value != "write" && value != "alarm" && value != "link") {
        error = "--kind takes write, alarm or link";
        return false;
    }
    o.kind = value;
    return true;
}

// Passes the text of the seconds on unconverted; the member is held in milliseconds, which
// secondsText turns back into seconds.
bool takeInterval(CliOptions& o, const std::string& value, std::string& error)
{
    return setOutputOption(o, "--interval", value, error);
}

bool takeCount(CliOptions& o, const std::string& value, std::string& error)
{
    return setOutputOption(o, "--count", value, error);
}

// A text option of publish: held in the member `field`.
template <std::string CliOptions::*field> bool takeText(CliOptions& o, const std::string& value, std::string& error)
{
    // Empty has to be refused because checkOperands and givenText read an empty member as an
    // option not given: "--cafile=" would otherwise be dropped without a word. The message names
    // no option, since the function knows only the member it fills.
    if (value.empty()) {
        error = "an option of publish needs a value that is not empty";
        return false;
    }
    // The member is a template argument, so takeText<&CliOptions::broker> and its siblings are
    // separate plain functions. That lets them fit the table's function pointer, which has no room
    // for extra state.
    o.*field = value;
    return true;
}

// The counterpart of takeText for the same member; a row must name the same field in both, or the
// option would be read into one place and written from another. For --password-file it returns the
// path, not the password.
template <std::string CliOptions::*field> std::optional<std::string> givenText(const CliOptions& o)
{
    return unlessEmpty(o.*field);
}

bool takeQos(CliOptions& o, const std::string& value, std::string& error)
{
    // Compares text and not numbers, so "01" is refused. After this test the value is "0" or "1",
    // which is why the assignment below needs to look for "1" only.
    if (value != "0" && value != "1") {
        error = "--qos takes 0 or 1";
        return false;
    }
    o.qos = value == "1" ? 1 : 0;
    return true;
}

// Needs no check that the command is publish: the parser calls it only after a command listed in
// the row.
bool takeRetainStatus(CliOptions& o, const std::string&, std::string&)
{
    o.retainStatus = true;
    return true;
}

// The upper limit keeps the number of megabytes well inside an int, but the same limit in bytes is
// not: 100000 megabytes is about 10^11, so a conversion to bytes needs a 64-bit type.
bool takeSpoolMax(CliOptions& o, const std::string& value, std::string& error)
{
    auto n = wholeNumber(value);
    if (!n || *n < 1 || *n > 100000) {
        error = "--spool-max takes megabytes from 1 to 100000";
        return false;
    }
    o.spoolMaxMegabytes = *n;
    return true;
}

// The given function of options that are not to be written back. --help and --version end the
// parsing, and --clear has no member in CliOptions because it stays among the operands.
std::optional<std::string> never(const CliOptions&)
{
    return std::nullopt;
}

} // namespace

// The order of the rows is the order of the usage. Designated initializers must follow the order
// of the fields in CliOption, so a new field has to be set at its declared place in a row.
// Defaults named in the help and manual texts, such as 1 second, QoS 1 and 64 megabytes, repeat
// the initial values in CliOptions, and the choices repeat what the take functions accept; a
// change to one needs the other.
const std::vector<CliOption>& cliOptions()
{
    // A local static is initialized once, on the first call, even with several threads calling.
    // The lambdas in it capture nothing, which is what allows them to convert to the plain
    // function pointers of CliOption.
    static const std::vector<CliOption> table = {
        {.name = "--folder",
         .value = "DIR",
         .take = takeFolder,
         .given = [](const CliOptions& o) { return unlessEmpty(o.folder); },
         .kind = ValueKind::Folder,
         .help = "program folder (Support/RSPort.cfg, Support/PortMap.cfg, the fault text files);\n"
                 "default: the folder the GUI uses.",
         .manual = "The program folder: `Support/RSPort.cfg` (port number and speed), `Support/PortMap.cfg`\n"
                   "(which device a port number opens) and the fault text files. Default: the folder the GUI\n"
                   "uses — the folder of the executable when it holds `Support`, otherwise the per-user data\n"
                   "folder (`$XDG_DATA_HOME/KOLVEN`, usually `~/.local/share/KOLVEN`)."},
        {.name = "--device",
         .value = "PATH",
         .take = takeDevice,
         .given = [](const CliOptions& o) { return unlessEmpty(o.device); },
         .kind = ValueKind::Device,
         .help = "serial device to open instead of the port-number mapping.",
         .manual = "Open this serial device instead of the one the port number maps to."},
        {.name = "--port",
         .value = "N",
         .take = takePort,
         .given = [](const CliOptions& o) { return numberGiven(o.port); },
         .kind = ValueKind::Text,
         .help = "port number 1..99 instead of RSPort.cfg's (the file is not rewritten).",
         .manual = "Use port number N (1..99) instead of the one in `RSPort.cfg`; the file is not rewritten."},
        {.name = "--baud",
         .value = "B",
         .take = takeBaud,
         .given = [](const CliOptions& o) { return numberGiven(o.baud); },
         .kind = ValueKind::Choice,
         .choices = "9600 19200",
         .help = "9600 or 19200 instead of RSPort.cfg's.",
         .manual = "Use 9600 or 19200 baud instead of the speed in `RSPort.cfg`."},
        {.name = "--yes",
         .take = takeYes,
         .given = [](const CliOptions& o) { return o.yes ? std::optional<std::string>("") : std::nullopt; },
         .kind = ValueKind::None,
         .help = "answer Yes to the command's confirmation questions.",
         .manual = "Answer Yes to the command's questions (\"Data Download\", \"Program Download - [IDENT]\", and the\n"
                   "version question for a set-up file written by another program version). Without it they are\n"
                   "answered No."},
        {.name = "--help",
         .alias = "-h",
         .take = takeHelp,
         .given = never,
         .kind = ValueKind::None,
         .help = "show this text; after a command, that command's help.",
         .manual = "Print the usage and exit. After a command (`kolvenctl read --help`), print that command's help.",
         .answersAtOnce = true},
        {.name = "--version",
         .take = takeVersion,
         .given = never,
         .kind = ValueKind::None,
         .help = "show the version of kolvenctl.",
         .manual = "Print the version of kolvenctl (`kolvenctl 2.1.3`) and exit.",
         .answersAtOnce = true},
        {.name = "--format",
         .value = "FORMAT",
         .commands = {"read", "status", "watch", "diff", "log"},
         .take = takeFormat,
         .given = [](const CliOptions& o) { return unlessEmpty(o.format); },
         .kind = ValueKind::Choice,
         .choices = "jsonl csv text",
         .help = "how the values are written: jsonl (watch: csv, the default, or jsonl;\n"
                 "diff and log: text, the default, csv or jsonl).",
         .manual = "For `read`, `status` and `watch`: how the values are written, `jsonl` for `read` and `status`,\n"
                   "`csv` (the default) or `jsonl` for `watch`. For `diff` and `log`: `text` (the default), `csv`\n"
                   "or `jsonl`."},
        {.name = "--interval",
         .value = "SECONDS",
         .commands = {"watch", "publish"},
         .take = takeInterval,
         .given = [](const CliOptions& o) { return std::optional<std::string>(secondsText(o.interval)); },
         .kind = ValueKind::Text,
         .help = "seconds between two samples (default 1; decimals to the millisecond).",
         .manual = "For `watch` and `publish`: the seconds from one sample to the next (default 1; decimals to the "
                   "millisecond, such as `0.2`)."},
        {.name = "--count",
         .value = "N",
         .commands = {"watch", "publish"},
         .take = takeCount,
         .given =
             [](const CliOptions& o) {
                 // The count is a long long, so it is converted here and not through numberGiven,
                 // whose optional int would narrow a large count. An unset count means no limit
                 // and writes nothing.
                 return o.count ? std::optional<std::string>(std::to_string(*o.count)) : std::nullopt;
             },
         .kind = ValueKind::Text,
         .help = "stop after N samples (default: until Ctrl+C).",
         .manual = "For `watch` and `publish`: stop after N samples (default: at Ctrl+C or a stop signal)."},
        {.name = "--broker",
         .value = "URL",
         .commands = {"publish"},
         .take = takeText<&CliOptions::broker>,
         .given = givenText<&CliOptions::broker>,
         .kind = ValueKind::Text,
         .help = "the MQTT broker: mqtt://HOST[:PORT] (1883) or mqtts://HOST[:PORT] (8883).",
         .manual = "For `publish`: the MQTT broker, `mqtt://HOST[:PORT]` (port 1883 by default) or, with TLS,\n"
                   "`mqtts://HOST[:PORT]` (8883). An IPv6 address is written in brackets: `mqtt://[::1]:1883`."},
        {.name = "--line",
         .value = "NAME",
         .commands = {"publish"},
         .take = takeText<&CliOptions::line>,
         .given = givenText<&CliOptions::line>,
         .kind = ValueKind::Text,
         .help = "the line's name in the topics kolven/NAME/...",
         .manual = "For `publish`: the line's name in the topics `kolven/NAME/sample` and `kolven/NAME/status`:\n"
                   "letters, digits, `_`, `-` and `.`, at most 64."},
        {.name = "--tags",
         .value = "FILE",
         .commands = {"publish"},
         .take = takeText<&CliOptions::tagsFile>,
         .given = givenText<&CliOptions::tagsFile>,
         .kind = ValueKind::File,
         .help = "the tag file: what is published (default: the Main Display's values,\n"
                 "the alarm word, the fault code and the shift counts).",
         .manual = "For `publish`: the tag file naming what is published (see TAG FILES under `publish`)."},
        {.name = "--qos",
         .value = "Q",
         .commands = {"publish"},
         .take = takeQos,
         .given = [](const CliOptions& o) { return std::optional<std::string>(std::to_string(o.qos)); },
         .kind = ValueKind::Choice,
         .choices = "0 1",
         .help = "the MQTT quality of service of the samples, 0 or 1 (the default).",
         .manual = "For `publish`: the MQTT quality of service of the samples: 1 (the default; a sample leaves\n"
                   "the queue once the broker acknowledged it) or 0 (once it was handed to the connection)."},
        {.name = "--retain-status",
         .commands = {"publish"},
         .take = takeRetainStatus,
         .given = [](const CliOptions& o) { return o.retainStatus ? std::optional<std::string>("") : std::nullopt; },
         .kind = ValueKind::None,
         .help = "the broker keeps the last status (and the last will) for late subscribers.",
         .manual = "For `publish`: the status messages and the last will are retained, so that a subscriber\n"
                   "that comes later learns the line's state at once."},
        {.name = "--client-id",
         .value = "ID",
         .commands = {"publish"},
         .take = takeText<&CliOptions::clientId>,
         .given = givenText<&CliOptions::clientId>,
         .kind = ValueKind::Text,
         .help = "the MQTT client id (default kolven-NAME).",
         .manual = "For `publish`: the MQTT client id (default `kolven-` and the line's name)."},
        {.name = "--username",
         .value = "NAME",
         .commands = {"publish"},
         .take = takeText<&CliOptions::username>,
         .given = givenText<&CliOptions::username>,
         .kind = ValueKind::Text,
         .help = "the user name of the broker's login.",
         .manual = "For `publish`: the user name of the broker's login."},
        {.name = "--password-file",
         .value = "FILE",
         .commands = {"publish"},
         .take = takeText<&CliOptions::passwordFile>,
         .given = givenText<&CliOptions::passwordFile>,
         .kind = ValueKind::File,
         .help = "a file holding the login's password (never on the command line).",
         .manual = "For `publish`: the file whose first line is the password of the login (with `--username`).\n"
                   "The password is never taken from the command line and never written out; keep the file\n"
                   "readable by the service's user only (mode 0600)."},
        {.name = "--cafile",
         .value = "FILE",
         .commands = {"publish"},
         .take = takeText<&CliOptions::caFile>,
         .given = givenText<&CliOptions::caFile>,
         .kind = ValueKind::File,
         .help = "mqtts: the certificates (PEM) the broker's certificate is checked against.",
         .manual = "For `publish` to an `mqtts://` broker: the PEM file of the certificate authorities the\n"
                   "broker's certificate is checked against (default: the system's)."},
        {.name = "--cert",
         .value = "FILE",
         .commands = {"publish"},
         .take = takeText<&CliOptions::certFile>,
         .given = givenText<&CliOptions::certFile>,
         .kind = ValueKind::File,
         .help = "mqtts: this client's certificate (PEM), with --key.",
         .manual = "For `publish` to an `mqtts://` broker: this client's certificate (PEM), with `--key`."},
        {.name = "--key",
         .value = "FILE",
         .commands = {"publish"},
         .take = takeText<&CliOptions::keyFile>,
         .given = givenText<&CliOptions::keyFile>,
         .kind = ValueKind::File,
         .help = "mqtts: the private key of --cert (PEM).",
         .manual = "For `publish` to an `mqtts://` broker: the private key of `--cert` (PEM)."},
        {.name = "--spool",
         .value = "DIR",
         .commands = {"publish"},
         .take = takeText<&CliOptions::spoolFolder>,
         .given = givenText<&CliOptions::spoolFolder>,
         .kind = ValueKind::Folder,
         .help = "keep the samples the broker has not taken in this folder (they\n"
                 "survive a restart); default: in memory only.",
         .manual = "For `publish`: the spool folder. Samples that meet a broker out of reach are written there\n"
                   "(`samples.jsonl`, synced every 10 samples, every 10 seconds and at the end) and sent when\n"
                   "it answers again, also by the next run. Without it they wait in memory and are lost when\n"
                   "kolvenctl ends."},
        {.name = "--spool-max",
         .value = "MB",
         .commands = {"publish"},
         .take = takeSpoolMax,
         .given = [](const CliOptions& o) { return std::optional<std::string>(std::to_string(o.spoolMaxMegabytes)); },
         .kind = ValueKind::Text,
         .help = "the most the waiting samples may take, in megabytes (default 64).",
         .manual = "For `publish`: the most the waiting samples may take, in megabytes (default 64; in memory\n"
                   "as on disk). Beyond it the oldest are dropped, and a message on `kolven/NAME/dropped` says\n"
                   "how many: `{\"time\":\"...\",\"count\":120}`."},
        {.name = "--out",
         .value = "FILE",
         .commands = {"upload"},
         .take = takeOut,
         .given = [](const CliOptions& o) { return unlessEmpty(o.outFile); },
         .kind = ValueKind::File,
         .help = "the set-up file to save the upload as.",
         .manual = "For `upload`: the set-up file the result is saved as."},
        {.name = "--from",
         .value = "FILE",
         .commands = {"upload"},
         .take = takeFrom,
         .given = [](const CliOptions& o) { return unlessEmpty(o.fromFile); },
         .kind = ValueKind::File,
         .help = "the set-up file the upload starts from (default: the factory data set).",
         .manual = "For `upload`: the set-up file the data set starts as (default: the factory data set)."},
        {.name = "--sections",
         .value = "SECTIONS",
         .commands = {"report"},
         .take = takeSections,
         .given = [](const CliOptions& o) { return std::optional<std::string>(o.sections); },
         .kind = ValueKind::Choice,
         .choices = "setup shift both",
         .help = "setup, shift or both (the default): the sections of the report.",
         .manual = "For `report`: `setup`, `shift` or `both` (the default), the sections of the report."},
        {.name = "--verify",
         .commands = {"download"},
         .take = takeVerify,
         .given = [](const CliOptions& o) { return o.verify ? std::optional<std::string>("") : std::nullopt; },
         .kind = ValueKind::None,
         .help = "download: read every written element back; exit 1 when one differs.",
         .manual = "For `download`: read every element written back once all are written, and name each whose\n"
                   "value differs on standard error; the exit status is then 1."},
        {.name = "--since",
         .value = "TIME",
         .commands = {"log"},
         .take = takeSince,
         .given = [](const CliOptions& o) { return unlessEmpty(o.since); },
         .kind = ValueKind::Text,
         .help = "log: only the entries from TIME on (2027-01-03 or 2027-01-03T14:30, local time).",
         .manual = "For `log`: only the entries from TIME on: a date (`2027-01-03`), a local time\n"
                   "(`2027-01-03T14:30`, seconds optional) or a time with its offset (`2027-01-03T14:30:00+01:00`)."},
        {.name = "--kind",
         .value = "KIND",
         .commands = {"log"},
         .take = takeKind,
         .given = [](const CliOptions& o) { return unlessEmpty(o.kind); },
         .kind = ValueKind::Choice,
         .choices = "write alarm link",
         .help = "log: only the entries of KIND: write, alarm or link.",
         .manual = "For `log`: only the entries of KIND: `write` (controller writes and jobs), `alarm` or `link`."},
        {.name = "--clear",
         .commands = {"pls"},
         .take = nullptr,
         .given = never,
         .kind = ValueKind::None,
         .help = "pls set: clear the channel first.",
         .manual = "For `pls set`: clear the channel first."},
    };
    return table;
}

// Looks for an exact match with no abbreviations, so "--form" does not find --format. The name
// must come without its value: the parser cuts "--port=7" to "--port" first. "-h" returns the row
// of --help through its alias. The result points into the static table and must not be deleted.
const CliOption* findCliOption(std::string_view name)
{
    // Names are compared through string_view, which can't be built from a null pointer. The alias
    // is therefore tested before it is compared, and a row must always have a name.
    for (const auto& option : cliOptions())
        if (name == option.name || (option.alias && name == option.alias))
            return &option;
    return nullptr;
}

// An empty command list marks a global option. --help and --version count as global too, yet may
// also follow a command, because the parser lets answersAtOnce override the place.
bool isGlobalOption(const CliOption& option)
{
    return option.commands.empty();
}

// False for a global option with any command, since its list is empty. For --interval it is true
// with "watch" and false with "read". It is also true for --clear with "pls", although that option
// has no take function, so this test alone doesn't mean the parser will consume the option.
bool followsCommand(const CliOption& option, std::string_view command)
{
    for (auto c : option.commands)
        if (c == command)
            return true;
    return false;
}

// Gives "--port N" for an option with a value and "--yes" for a switch. The alias is left out, so
// --help doesn't show "-h" here.
std::string optionSynopsis(const CliOption& option)
{
    return option.value ? std::string(option.name) + " " + option.value : std::string(option.name);
}

} // namespace kolven::cli
