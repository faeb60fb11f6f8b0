#include "ProgramFile.h"

#include "link/FieldReader.h"
#include "link/TextCompare.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::int16_t kDefaultBoardType = 68;

fs::path absolutePath(const std::string& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    return ec ? fs::path(path) : absolute;
}

// The file in `folder` named `stem` + "." + `extension`, with the extension's
// letter case ignored; the exact name is preferred.
fs::path findWithExtension(const fs::path& folder, const std::string& stem, const std::string& extension)
{
    const fs::path exact = folder / (stem + "." + extension);
    std::error_code ec;
    if (fs::is_regular_file(exact, ec))
        return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        const std::string ext = name.extension().string();
        if (name.stem().string() == stem && ext.size() > 1 && kolven::equalsIgnoringCase(ext.substr(1), extension) &&
            it->is_regular_file(ec))
            return it->path();
    }
    return exact;
}

} // namespace

std::int16_t ProgramBoardTypeCode(const std::string& programFile)
{
    const fs::path program = absolutePath(programFile);
    const fs::path qpx = findWithExtension(program.parent_path(), program.stem().string(), "QPX");
    std::error_code ec;
    if (!fs::is_regular_file(qpx, ec) || fs::file_size(qpx, ec) == 0 || ec)
        return kDefaultBoardType;
    std::ifstream in(qpx, std::ios::binary);
    std::string firstLines;
    std::string line;
    // The first field may follow blank lines; a few lines are plenty to find it.
    for (int i = 0; i < 16 && std::getline(in, line); ++i) {
        firstLines += line;
        firstLines += '\n';
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            break;
    }
    kolven::FieldReader reader(firstLines);
    const auto field = reader.next();
    if (!field || field->empty())
        return kDefaultBoardType;
    return static_cast<std::int16_t>(static_cast<unsigned char>((*field)[0]));
}

std::string SiblingFileName(const std::string& path, const std::string& extension)
{
    const fs::path absolute = absolutePath(path);
    return (absolute.parent_path() / (absolute.stem().string() + "." + extension)).string();
}
