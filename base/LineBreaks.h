#pragma once

#include <string>

namespace kolven {

// The text with each CR LF and each lone CR turned into a line feed: message
// texts are written with the controller's line breaks, screens and terminals want LF.
std::string withLineFeeds(const std::string& text);

} // namespace kolven
