#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolven::cli {

// One value that `publish` sends: its name in the message, the controller address
// it is read from, its unit (empty: none) and the factor the raw value is multiplied by.
struct PublishTag {
    std::string name;
    std::string address;
    std::string unit;
    double scale = 1;
};

// The tags published without --tags: the Main Display's values, the alarm word,
// the fault code and the current shift's counts.
std::vector<PublishTag> defaultPublishTags();

// Reads a tag file: one tag a line, `NAME ADDRESS [UNIT [SCALE]]` separated by
// blanks; `-` as UNIT for none; blank lines and lines starting with `#` are passed
// over. NAME is a lower-case letter, then lower-case letters, digits and `_`
// (at most 64), each given once; ADDRESS is a controller address; SCALE a decimal
// number other than 0. Nothing, with `error` naming the line, when a line is wrong
// or the file names no tag.
std::optional<std::vector<PublishTag>> parsePublishTags(std::string_view text, std::string& error);

// The value as published: the raw digits when the scale is 1, the product otherwise
// ("null" for a product beyond what a number holds).
std::string scaledValue(const PublishTag& tag, const std::string& raw);

} // namespace kolven::cli
