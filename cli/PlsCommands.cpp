/*
 * Turns the words after `pls` into one call on the serial link and its result into an exit status.
 * A table gives each subcommand its operands and their limits, and parse() checks the words
 * against it. Both checkPlsOperands and runPls go through parse(), so a number reaches the link
 * only after its range check. runPls opens the session once the operands fit, makes the call,
 * journals it unless it was a recall or config, and closes the session before it reports.
 */
#include "PlsCommands.h"

#include "CliSession.h"
#include "ExitStatus.h"

#include <charconv>
#include <optional>
#include <ostream>

namespace kolven::cli {

namespace {

constexpr const char* kClearOption = "--clear";

struct Operand {
    const char* name;
    // Inclusive; the lowest value is 0 for every operand.
    int highest;
};

// The limits match the casts in channel() and word(): 8 bits for the channel, 16 bits for the
// rest. Raising one without widening its cast would cut values off silently.
constexpr Operand kChannel{"CHAN", 255};
constexpr Operand kOn{"ON", 65535};
constexpr Operand kOff{"OFF", 65535};
constexpr Operand kStart{"START", 65535};
constexpr Operand kPosition{"POSITION", 65535};

struct Subcommand {
    const char* name;
    // In command-line order, which is also the order in which runPls indexes the parsed values.
    std::vector<Operand> operands;
    bool takesClear;
};

const std::vector<Subcommand>& subcommands()
{
    // Built once and never changed, so the pointers that findSubcommand hands out stay valid until
    // the program ends.
    static const std::vector<Subcommand> table = {
        {"set", {kChannel, kOn, kOff}, true}, {"pulse", {kChannel, kOn, kOff, kStart}, false},
        {"clear", {kChannel}, false},         {"recall", {kChannel}, false},
        {"offset", {kPosition}, false},       {"config", {}, false},
    };
    return table;
}

const Subcommand* findSubcommand(const std::string& name)
{
    for (const auto& s : subcommands())
        if (name == s.name)
            return &s;
    return nullptr;
}

// For `set` this gives "pls set CHAN ON OFF [--clear]".
std::string synopsis(const Subcommand& s)
{
    std::string text = std::string("pls ") + s.name;
    for (const auto& o : s.operands)
        text += std::string(" ") + o.name;
    if (s.takesClear)
        text += std::string(" [") + kClearOption + "]";
    return text;
}

std::optional<int> number(const std::string& text, int highest)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "12x", "+5" and an empty text fail, as does one too large
    // for an int. "-1" does parse and is turned away by the range test.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > highest)
        return std::nullopt;
    return value;
}

// The operands of a subcommand as numbers, and whether --clear was given.
struct Parsed {
    const Subcommand* subcommand = nullptr;
    std::vector<int> values;
    bool clear = false;
};

std::optional<Parsed> parse(const std::vector<std::string>& args, std::string& error)
{
    if (args.empty()) {
        error = "pls needs a subcommand: set, pulse, clear, recall, offset or config";
        return std::nullopt;
    }
    Parsed parsed;
    parsed.subcommand = findSubcommand(args[0]);
    if (!parsed.subcommand) {
        error = "unknown pls subcommand " + args[0];
        return std::nullopt;
    }
    const auto& s = *parsed.subcommand;
    std::vector<std::string> numbers;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // --clear may stand anywhere after the subcommand, and repeating it changes nothing. A
        // subcommand that does not take it counts it as an operand, so `pls clear 5 --clear` has
        // two operands instead of one and gets the usage line.
        if (s.takesClear && args[i] == kClearOption)
            parsed.clear = true;
        else
            numbers.push_back(args[i]);
    }
    if (numbers.size() != s.operands.size()) {
        error = "usage: " + synopsis(s);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        auto value = number(numbers[i], s.operands[i].highest);
        if (!value) {
            error = std::string(s.operands[i].name) + " takes a number from 0 to " +
                    std::to_string(s.operands[i].highest) + ": " + numbers[i];
            return std::nullopt;
        }
        parsed.values.push_back(*value);
    }
    return parsed;
}

std::uint8_t channel(int value)
{
    // parse() has already held the value to 0..255, so the cast loses nothing.
    return static_cast<std::uint8_t>(value);
}

std::uint16_t word(int value)
{
    return static_cast<std::uint16_t>(value);
}

} // namespace

bool checkPlsOperands(const std::vector<std::string>& args, std::string& error)
{
    return parse(args, error).has_value();
}

int runPls(CliSession& session, const CliOptions& options, std::ostream& out)
{
    std::string error;
    auto parsed = parse(options.args, error);
    if (!parsed) {
        session.err() << "kolvenctl: " << error << std::endl;
        return kUsageError;
    }
    // Nothing was sent, so no journal entry is made.
    if (!session.open())
        return kCommFault;

    RSComm& link = session.link();
    const std::string name = parsed->subcommand->name;
    const auto& v = parsed->values;
    bool done = false;
    if (name == "set") {
        done = link.SingleSetpoint(channel(v[0]), word(v[1]), word(v[2]), parsed->clear);
    } else if (name == "pulse") {
        done = link.PulseTrain(channel(v[0]), word(v[1]), word(v[2]), word(v[3]));
    } else if (name == "clear") {
        done = link.ClearPLSChan(channel(v[0]));
    } else if (name == "recall") {
        done = link.RecallChannel(channel(v[0]));
        out << link.ChannelRecallState() << '\n' << link.ChannelRecallPos() << '\n';
    } else if (name == "offset") {
        done = link.SetPLSOffset(word(v[0]));
    } else {
        auto table = link.PLSConfigUpload();
        // The upload returns its table without a success flag; the link's error state tells
        // whether it worked.
        done = !link.CommError;
        for (auto entry : table)
            out << entry << '\n';
    }
    out.flush();

    const bool valueRefused = !done && link.LastPLSValueRefused();
    if (name != "recall" && name != "config") {
        std::string what = "pls";
        for (const auto& arg : options.args)
            what += " " + arg;
        // "failed" means the link broke down without having refused a value; a command turned down
        // over a working link is journaled as "refused".
        session.journal().recordJob("Limit-switch Programming", std::nullopt, what,
                                    done ? "written" : (valueRefused || !link.CommError ? "refused" : "failed"));
    }
    // A failure the link did not explain: the board answered a byte with something else.
    if (!done && !valueRefused && !link.CommError) {
        session.noteRefusal(true);
        if (name != "pulse")
            session.err() << "kolvenctl: the board refused the limit-switch command" << std::endl;
    }
    session.close();
    // A refused value has its own exit status only while the link is sound; with a communication
    // error the link's status goes first.
    if (valueRefused && !link.CommError)
        return kValueRefused;
    return session.linkStatus();
}

} // namespace kolven::cli
