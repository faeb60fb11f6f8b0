#include "JournalFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kolven {

std::string appendJournalLine(const std::string& path, const std::string& line, std::uintmax_t maxBytes)
{
    std::error_code ec;
    if (maxBytes > 0 && std::filesystem::file_size(path, ec) >= maxBytes && !ec)
        std::filesystem::rename(path, path + ".1", ec);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    if (!out)
        return path + ": cannot be written";
    return {};
}

std::string loginName()
{
    const char* user = std::getenv("USERNAME");
    return user ? user : "";
}

std::string hostName()
{
    const char* host = std::getenv("COMPUTERNAME");
    return host ? host : "";
}

} // namespace kolven
