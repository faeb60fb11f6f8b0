#pragma once

#include "base/IsoLocalTime.h"
#include "base/JsonText.h"

#include "CliOptions.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kolven::cli {

// Takes the value of an option of the commands whose output has a format
// (--format, --interval or --count) into `options`; false, with `error` set, when it does not fit.
bool setOutputOption(CliOptions& options, const std::string& option, const std::string& value, std::string& error);
// Checks them once the command line is parsed: the format for the command,
// watch's addresses, and no address twice in a JSON object.
bool checkOutputOptions(const CliOptions& options, std::string& error);

using kolven::isoLocalTime;

using kolven::jsonString;

// One JSON object of values keyed by address (null for a failed read), after the
// members given first (already written as `"key":value`): {"time":"...","W98":12,"D1104":null}.
std::string jsonValues(const std::vector<std::string>& leading, const std::vector<std::string>& addresses,
                       const std::vector<std::optional<std::string>>& values);

// The status poll as one JSON object: {"status":PANEL,"message":TEXT,"online":true}.
std::string statusJson(const std::string& panel, const std::string& message, bool online);
// A status poll that did not complete, with the reason: {"online":false,"reason":TEXT}.
std::string statusFailedJson(const std::string& reason);

// One CSV line of values (an empty field for a failed read) after the leading fields.
std::string csvValues(const std::vector<std::string>& leading, const std::vector<std::optional<std::string>>& values);

} // namespace kolven::cli
