/*
 * Reads and writes whole files in binary mode, so that line ends and other bytes stay unchanged,
 * and splits text into lines.
 */
#include "TextFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kolven::test {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& content)
{
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which create_directories() would reject with an
    // exception.
    if (!folder.empty())
        std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the content can be read back
    // right after the call.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\n\nb\n" gives "a", "" and "b": blank lines are kept, but a final LF adds no empty line.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace kolven::test
