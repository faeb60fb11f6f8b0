#include "TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kolven {

namespace {

FileError errorFor(int number, const std::string& path)
{
    // Number 0 would be worded as a success, so a failure without a cause is reported as an
    // input/output error.
    if (number == 0)
        number = EIO;
    return {number, std::string(std::strerror(number)) + " (" + path + ")"};
}

} // namespace

std::optional<FileError> readTextFile(const std::string& path, std::string& content)
{
    content.clear();
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return errorFor(errno, path);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, got);
    int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    if (error)
        return errorFor(error, path);
    return std::nullopt;
}

std::optional<FileError> writeTextFile(const std::string& path, const std::string& content)
{
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return errorFor(errno, path);
    bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    int error = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return errorFor(error, path);
    return std::nullopt;
}

bool fileExists(const std::string& path)
{
    // With an error code passed in, a failed query gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace kolven
