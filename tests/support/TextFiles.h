#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kolven::test {

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);
// Replaces the file with `content`, creating its folders first.
void writeFile(const std::string& path, const std::string& content);

std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The lines of a text, split at LF (a CR before it is dropped).
std::vector<std::string> linesOf(const std::string& text);

} // namespace kolven::test
