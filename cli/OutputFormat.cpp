/*
 * Checks the options that shape the output and builds its JSON and CSV lines. setOutputOption()
 * judges one value by itself, while checkOutputOptions() needs the complete options, because its
 * rules join command, format and addresses. jsonValues() relies on that second check: it writes
 * each address as a key without looking for repeats. The builders return a line without its line
 * end.
 */
#include "OutputFormat.h"

#include "base/JsonText.h"

#include "base/TextCompare.h"

#include <charconv>

namespace kolven::cli {

namespace {

// Seconds with up to three decimals, as "0.2" or "15": whole milliseconds.
std::optional<long long> millisecondsOf(const std::string& text)
{
    // "0.25" splits into "0" and "25" and gives 0 + 2*100 + 5*10 = 250. ".5" gives 500, while "5."
    // and "." are refused.
    const auto dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    if ((whole.empty() && fraction.empty()) || fraction.size() > 3 || (dot != std::string::npos && fraction.empty()))
        return std::nullopt;
    for (char c : whole + fraction)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Six digits leave room for the limit of 86400 and keep std::stoll() from running out of
    // range.
    if (whole.size() > 6)
        return std::nullopt;
    long long ms = whole.empty() ? 0 : std::stoll(whole) * 1000;
    long long scale = 100;
    for (char c : fraction) {
        ms += (c - '0') * scale;
        scale /= 10;
    }
    return ms;
}

} // namespace

bool setOutputOption(CliOptions& options, const std::string& option, const std::string& value, std::string& error)
{
    if (option == "--format") {
        // Not checked here, because the names allowed depend on the command; checkOutputOptions()
        // does that.
        options.format = value;
        return true;
    }
    if (option == "--interval") {
        const auto ms = millisecondsOf(value);
        // "0.000" comes out as 0 and is refused; the range runs from 0.001 to 86400 seconds.
        if (!ms || *ms < 1 || *ms > 86400 * 1000LL) {
            error = "--interval takes seconds, more than 0 and at most 86400 (0.2 for a fifth of a second)";
            return false;
        }
        options.interval = std::chrono::milliseconds(*ms);
        return true;
    }
    // Any other option name is taken for --count, so the caller must pass only these three.
    long long count = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
    // from_chars() stops at the first character that is no digit, so the end check refuses "5x"; a
    // number too large sets `ec`.
    if (ec != std::errc() || end != value.data() + value.size() || count < 1) {
        error = "--count takes a number of samples, 1 or more";
        return false;
    }
    options.count = count;
    return true;
}

bool checkOutputOptions(const CliOptions& options, std::string& error)
{
    const std::string& f = options.format;
    if (options.command == "watch") {
        if (!f.empty() && f != "csv" && f != "jsonl") {
            error = "watch --format takes csv or jsonl";
            return false;
        }
        if (options.args.empty()) {
            error = "watch needs at least one address";
            return false;
        }
    } else if (options.command == "diff" || options.command == "log") {
        if (!f.empty() && f != "text" && f != "csv" && f != "jsonl") {
            error = options.command + " --format takes text, csv or jsonl";
            return false;
        }
        // Returning here keeps diff and log out of the check for repeats below: a diff may name
        // one file twice.
        return true;
    } else if (!f.empty() && f != "jsonl") {
        error = "--format takes jsonl";
        return false;
    }
    // Each address is a key of the JSON object, and a key comes once.
    if (options.command != "status" && f == "jsonl") {
        for (std::size_t i = 0; i < options.args.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (equalsIgnoringCase(options.args[i], options.args[j])) {
                    // Case is ignored, so "b1279" after "B1279" is refused too, although JSON
                    // would see two keys.
                    error = options.args[i] + " is given twice (each address is a key of the line's object)";
                    return false;
                }
    }
    return true;
}

std::string jsonValues(const std::vector<std::string>& leading, const std::vector<std::string>& addresses,
                       const std::vector<std::optional<std::string>>& values)
{
    std::string out = "{";
    // These must be finished members, key and value, since they are copied in as they stand.
    for (const auto& member : leading) {
        if (out.size() > 1)
            out += ',';
        out += member;
    }
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (out.size() > 1)
            out += ',';
        // A missing value becomes null, so that each address keeps its key: B1 and B2 with the
        // single value 5 give {"B1":5,"B2":null}. Values must already be JSON text.
        const auto& v = i < values.size() ? values[i] : std::nullopt;
        out += jsonString(addresses[i]) + ':' + (v ? *v : std::string("null"));
    }
    return out + '}';
}

std::string statusJson(const std::string& panel, const std::string& message, bool online)
{
    std::string text = message;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return "{\"status\":" + jsonString(panel) + ",\"message\":" + jsonString(text) +
           ",\"online\":" + (online ? "true" : "false") + "}";
}

std::string statusFailedJson(const std::string& reason)
{
    // Shares the "online" key with statusJson(), so a reader can test that one key for either
    // outcome.
    return "{\"online\":false,\"reason\":" + jsonString(reason) + "}";
}

std::string csvValues(const std::vector<std::string>& leading, const std::vector<std::optional<std::string>>& values)
{
    std::string out;
    // A flag rather than a test for empty output, because the first field may itself be empty and
    // still needs its comma after it.
    bool first = true;
    for (const auto& field : leading) {
        out += (first ? "" : ",") + field;
        first = false;
    }
    for (const auto& v : values) {
        // A missing value leaves an empty field, which keeps the columns in place: "t" with 5,
        // nothing and 7 gives "t,5,,7". Nothing is quoted here, so fields must arrive ready for
        // CSV.
        out += (first ? "" : ",") + v.value_or(std::string());
        first = false;
    }
    return out;
}

} // namespace kolven::cli
