#pragma once

#include <string>

namespace kolven::cli {

// Appends `text` to the file at `path` (made with mode 0600 when it is not there)
// and waits until it is on the disk. False, with `error` set, when it could not.
bool appendAndSync(const std::string& path, const std::string& text, std::string& error);

} // namespace kolven::cli
