#include "SafeFileWriteSystem.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace kolven {

namespace {

namespace fs = std::filesystem;

// The file to replace: a symbolic link is followed so that the link itself survives.
fs::path resolvedTarget(const std::string& path)
{
    fs::path target(path);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            return resolved;
    }
    return target;
}

} // namespace

std::optional<FileError> replaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const fs::path target = resolvedTarget(path);
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return fileError(path, "The name is that of a folder.");
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temporary = folder / (target.filename().string() + ".kolven-tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return fileError(path, "The file cannot be created.");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return fileError(path, "The file cannot be written.");
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fileError(path, ec.message());
    }
    return std::nullopt;
}

} // namespace kolven
