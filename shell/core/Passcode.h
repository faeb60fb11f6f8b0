#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kolven {

// The passcode a typed text gives: a whole number 0..65535 written in digits
// (blanks around it allowed); nothing for any other text.
std::optional<std::uint16_t> passcodeValue(const std::string& text);

namespace passcode_text {
constexpr const char* kTitle = "Color Control Passcode";
constexpr const char* kPrompt = "Please Enter New Passcode (0-65535)";
constexpr const char* kPromptAgain = "Please Enter the New Passcode Again";
constexpr const char* kNotChanged = "The passcode was not changed.";
constexpr const char* kNotANumber = "The passcode must be a whole number from 0 to 65535.";
constexpr const char* kMismatch = "The passcodes do not match.";
} // namespace passcode_text

} // namespace kolven
