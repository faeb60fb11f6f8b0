#pragma once

#include <optional>
#include <string>

namespace kolven::board {

// The demo program: the simulated board's delivered program in a newer revision,
// as the development tool would leave it for a download. Its ident, checksum and
// revision are what the board's ident block names after the download.
inline constexpr const char* kDemoIdent = "BLOWOFF";
inline constexpr unsigned kDemoChecksum = 0x61;
inline constexpr unsigned kDemoRevision = 4;

// Writes the demo program's four files, `base` + ".qpx", ".rev", ".hex" and ".lcf"
// (`base` is a path without extension; its folder is made when missing). The image
// holds the records of the program area that are not erased. Returns what went
// wrong, or nothing.
std::optional<std::string> writeDemoProgram(const std::string& base);

} // namespace kolven::board
