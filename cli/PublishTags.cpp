/*
 * Turns the text of a tag file into the list of tags to publish, and raw register digits into the
 * numbers sent. Each line is cut into words and checked field by field; the first wrong line ends
 * the parse, with its number in the error. Names and units are held to characters that need no
 * escaping in a JSON string. The built-in list does not pass through these checks, so an edit to
 * it has to keep the same rules by hand.
 */
#include "PublishTags.h"

#include "link/Address.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

namespace kolven::cli {

namespace {

constexpr std::size_t kMaxNameLength = 64;

bool soundName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name[0] < 'a' || name[0] > 'z')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// An empty unit passes, as it stands for none.
bool soundUnit(const std::string& unit)
{
    if (unit.size() > kMaxNameLength)
        return false;
    for (unsigned char c : unit)
        if (c < 0x21 || c > 0x7e || c == '"' || c == '\\')
            return false;
    return true;
}

std::optional<double> scaleOf(const std::string& text)
{
    double value = 0;
    // The fixed format takes no exponent: for "1e3" the parse stops at the `e`, and the comparison
    // with the text's end refuses it. "inf" and "nan" do parse, hence the test for a finite value.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<std::string> words(std::string_view line)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            out.emplace_back(line.substr(start, at - start));
    }
    return out;
}

} // namespace

std::vector<PublishTag> defaultPublishTags()
{
    return {
        {"machine_cpm", "W112", "cpm", 1},     {"appl1_rpm", "W526", "rpm", 1},
        {"appl2_rpm", "W528", "rpm", 1},       {"good_cans", "D1100", "cans", 1},
        {"blowoffs", "D1104", "cans", 1},      {"lifetime_count", "D1304", "x1000", 1},
        {"alarm_word", "W98", "", 1},          {"fault_code", "B8176", "", 1},
        {"shift_total_3", "D1108", "cans", 1}, {"shift_total_4", "D1116", "cans", 1},
        {"shift_total_5", "D1120", "cans", 1}, {"shift_total_6", "D1112", "cans", 1},
    };
}

std::optional<std::vector<PublishTag>> parsePublishTags(std::string_view text, std::string& error)
{
    std::vector<PublishTag> tags;
    std::set<std::string> names;
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // A last line without a line break ends at the text's end; `at` then lies beyond the size
        // and the loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        for (unsigned char c : line)
            if (c == 0 || c >= 0x80)
                return fail("holds a byte that is not plain ASCII text");
        const auto w = words(line);
        // words() gives no empty word, so the first character exists. A `#` further along starts
        // no comment: in "good_cans D1100 #x" the unit is "#x".
        if (w.empty() || w[0][0] == '#')
            continue;
        if (w.size() < 2 || w.size() > 4)
            return fail("a tag is NAME ADDRESS [UNIT [SCALE]]");
        // The `-` keeps the unit's place so that a scale can follow: "good_cans D1100 - 0.1" has
        // no unit and the scale 0.1.
        PublishTag tag{w[0], w[1], w.size() > 2 && w[2] != "-" ? w[2] : "", 1};
        if (!soundName(tag.name))
            return fail("\"" + tag.name + "\" is not a tag name (a-z, then a-z, 0-9 and _)");
        if (!names.insert(tag.name).second)
            return fail("the tag " + tag.name + " is given twice");
        if (checkAddress(tag.address) != AddressCheck::Valid)
            return fail(tag.address + " is not a controller address");
        if (!soundUnit(tag.unit))
            return fail("\"" + tag.unit + "\" is not a unit");
        if (w.size() > 3) {
            const auto scale = scaleOf(w[3]);
            if (!scale)
                return fail("\"" + w[3] + "\" is not a scale (a decimal number other than 0)");
            tag.scale = *scale;
        }
        tags.push_back(std::move(tag));
    }
    if (tags.empty()) {
        error = "the file names no tag";
        return std::nullopt;
    }
    return tags;
}

std::string scaledValue(const PublishTag& tag, const std::string& raw)
{
    // With the scale 1 the text goes out untouched, so no digit is lost to rounding.
    if (tag.scale == 1)
        return raw;
    double value = 0;
    std::from_chars(raw.data(), raw.data() + raw.size(), value);
    const double scaled = value * tag.scale;
    if (!std::isfinite(scaled))
        return "null"; // beyond what a number holds: JSON has no infinity
    char text[64];
    // Ten significant digits hide the binary remainder of a product: raw 123 with the scale 0.1
    // gives "12.3".
    std::snprintf(text, sizeof text, "%.10g", scaled);
    return text;
}

} // namespace kolven::cli
