/*
 * Derives the names of files that lie beside a controller program and reads the board type from
 * one of them. Every failure on the way to the .QPX field ends in the default code.
 */
#include "ProgramFile.h"

#include "link/ProgramFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::int16_t kDefaultBoardType = 68;

fs::path absolutePath(const std::string& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    // When the path cannot be made absolute, it is used as given.
    return ec ? fs::path(path) : absolute;
}

} // namespace

std::int16_t ProgramBoardTypeCode(const std::string& programFile)
{
    const fs::path program = absolutePath(programFile);
    // The stem drops only the last extension: "a.b.xyz" looks for "a.b." plus QPX.
    const fs::path qpx = kolven::siblingPath((program.parent_path() / program.stem()).string() + ".", "QPX");
    std::error_code ec;
    if (!fs::is_regular_file(qpx, ec))
        return kDefaultBoardType;
    const kolven::FirstText first = kolven::readFirstField(qpx.string());
    if (first.status != kolven::FirstText::Status::Read || first.text.empty())
        return kDefaultBoardType;
    return kolven::boardTypeOfField(first.text);
}

std::string SiblingFileName(const std::string& path, const std::string& extension)
{
    const fs::path absolute = absolutePath(path);
    return (absolute.parent_path() / (absolute.stem().string() + "." + extension)).string();
}
