#include "ProgramFiles.h"

#include "MarkHex.h"
#include "base/FieldReader.h"
#include "base/NumericText.h"
#include "base/TextCompare.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace kolven {

namespace {

namespace fs = std::filesystem;

// Reads `path` line by line until `enough` says the text so far suffices.
template <typename Enough> FirstText readOpening(const std::string& path, Enough enough)
{
    FirstText result;
    std::error_code ec;
    if (!fs::exists(path, ec))
        return result;
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.status = FirstText::Status::Failed;
        result.error = fileErrorOf(errno, path);
        return result;
    }
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        text += line;
        if (in.eof())
            break;
        text += '\n';
        if (enough(text))
            break;
    }
    if (in.bad()) {
        result.status = FirstText::Status::Failed;
        result.error = fileErrorOf(errno, path);
        return result;
    }
    result.status = text.empty() ? FirstText::Status::Empty : FirstText::Status::Read;
    result.text = std::move(text);
    return result;
}

bool holdsNonBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

// The position counts from 1, as in the lcf format; 0 or one past the end gives 0.
std::int16_t digitAt(const std::string& line, std::size_t position)
{
    if (position == 0 || position > line.size())
        return 0;
    return roundToInt16(numericValue(line.substr(position - 1, 1))).value_or(0);
}

} // namespace

// The exact name wins over a variant. The base must match in letter case, only the extension may
// differ, and a folder that cannot be listed ends the search without an exception.
std::string siblingPath(const std::string& base, const std::string& extension)
{
    const std::string exact = base + extension;
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    const fs::path wanted(exact);
    const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    const std::string stem = fs::path(base).filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == stem.size() + extension.size() && name.compare(0, stem.size(), stem) == 0 &&
            equalsIgnoringCase(name.substr(stem.size()), extension))
            return (wanted.has_parent_path() ? (folder / name) : fs::path(name)).string();
    }
    return exact;
}

void formSiblingPaths(ProgramFiles& files, const std::string& chosen)
{
    // "JOB7.QPX" becomes "JOB7.", keeping the dot. A path of three characters or fewer gives an
    // empty base, so the siblings are plain "qpx", "rev" and so on.
    const std::string base = chosen.size() > 3 ? chosen.substr(0, chosen.size() - 3) : std::string();
    files.QPXFile = siblingPath(base, "qpx");
    files.RevFile = siblingPath(base, "rev");
    files.HexFile = siblingPath(base, "hex");
    files.LcfFile = siblingPath(base, "lcf");
}

std::int16_t boardTypeOfField(const std::string& field)
{
    // "2" at the start gives 50, "A" gives 65. The unsigned char keeps a byte above 127 from
    // becoming a negative code.
    return field.empty() ? 0 : static_cast<std::int16_t>(static_cast<unsigned char>(field[0]));
}

bool isProgrammableBoard(std::int16_t code)
{
    // The same thirteen codes have an area in programArea(), and isLimitSwitchBoard() accepts none
    // of them.
    switch (code) {
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 56:
    case 58:
    case 59:
    case 60:
    case 61:
    case 65:
    case 66:
    case 68:
        return true;
    default:
        return false;
    }
}

bool needsConfiguration(std::int16_t code)
{
    // The first test matters inside the range: 57 and 62 to 64 lie between 56 and 65 but are not
    // programmable.
    return isProgrammableBoard(code) && code >= 56 && code <= 65;
}

bool isLimitSwitchBoard(std::int16_t code)
{
    return code == 55 || code == 62 || code == 63 || code == 64 || code == 67 || code == 69;
}

std::optional<RevisionField> splitRevisionField(const std::string& field)
{
    if (field.size() < 4)
        return std::nullopt;
    const std::size_t n = field.size();
    // Cut from the end, so the ident may have any length: "JOB71234" gives "JOB7", "12" and "34",
    // and four characters give an empty ident.
    return RevisionField{field.substr(0, n - 4), field.substr(n - 4, 2), field.substr(n - 2, 2)};
}

std::string identWithoutPadding(std::string ident)
{
    // Only NULs at the end go; one between other characters stays.
    while (!ident.empty() && ident.back() == '\0')
        ident.pop_back();
    return ident;
}

std::string revisionField(const std::string& ident, std::uint8_t checksum, std::uint8_t revision)
{
    // The order must stay the one splitRevisionField() takes apart.
    return ident + hexToMarkHex(upperHex(checksum, 2)) + hexToMarkHex(upperHex(revision, 2));
}

ConfigDigits configDigits(const std::string& line)
{
    return {digitAt(line, 36), digitAt(line, 39), digitAt(line, 40)};
}

std::string configLine(const std::string& boardIndex, const ConfigDigits& digits)
{
    // With a board index of one character and single digits, the three digits land at 36, 39 and
    // 40, where configDigits() looks for them.
    return boardIndex + std::string(34, '0') + std::to_string(digits.cfgB8190) + "00" +
           std::to_string(digits.cfgB8189) + std::to_string(digits.cfgB8188) + "000%";
}

int b8188Value(std::int16_t digit)
{
    // A missing digit, read as 0, gives 20 just as 3 does.
    return digit == 1 ? 5 : digit == 2 ? 10 : 20;
}

int b8190Value(std::int16_t digit)
{
    return digit == 1 ? 3 : digit == 2 ? 5 : 12;
}

std::int16_t b8188Digit(const std::string& registerText)
{
    // Compares text, not numbers, so "05" gives 3.
    return registerText == "5" ? 1 : registerText == "10" ? 2 : 3;
}

std::int16_t b8190Digit(const std::string& registerText)
{
    return registerText == "3" ? 1 : registerText == "5" ? 2 : 3;
}

std::optional<ProgramArea> programArea(std::int16_t boardType)
{
    switch (boardType) {
    case 50:
        // Start plus length is 0x10000 here, one more than 16 bits hold, so an end address needs a
        // wider type.
        return ProgramArea{0x5000, 0xB000};
    case 51:
    case 54:
    case 58:
    case 59:
    case 60:
    case 61:
    case 65:
    case 66:
        return ProgramArea{0x2000, 0x6000};
    case 52:
    case 53:
    case 56:
        return ProgramArea{0x2000, 0x2000};
    case 68:
        return ProgramArea{0x4000, 0x8000};
    default:
        return std::nullopt;
    }
}

std::optional<std::string> firstFieldOfText(const std::string& text)
{
    FieldReader reader(text);
    return reader.next();
}

FirstText readFirstField(const std::string& path)
{
    FirstText result = readOpening(path, holdsNonBlank);
    if (result.status != FirstText::Status::Read)
        return result;
    auto field = firstFieldOfText(result.text);
    // A file of blank lines was Read for readOpening() but has no field, so it becomes Empty here.
    if (!field) {
        result.status = FirstText::Status::Empty;
        result.text.clear();
    } else {
        result.text = std::move(*field);
    }
    return result;
}

FirstText readFirstLine(const std::string& path)
{
    FirstText result = readOpening(path, [](const std::string&) { return true; });
    if (result.status != FirstText::Status::Read)
        return result;
    // The file is read in binary, so a CR before the LF is still in the text and is cut off with
    // it.
    const std::size_t end = result.text.find_first_of("\r\n");
    if (end != std::string::npos)
        result.text.resize(end);
    return result;
}

} // namespace kolven
