#include "ProgramImage.h"

#include "MarkHex.h"
#include "base/SystemError.h"
#include "base/TextFile.h"

namespace kolven {

namespace {

constexpr const char* kTitle = "Program Download";
constexpr const char* kLineTitle = "Program Dump";
constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kEndRecord = 0x01;
constexpr std::size_t kShownLineLength = 48;

ProgramImage refusal(const char* title, std::string text, Icon icon, bool invalidates)
{
    ProgramImage image;
    image.refused = true;
    image.title = title;
    image.text = std::move(text);
    image.icon = icon;
    image.invalidatesProgram = invalidates;
    return image;
}

std::string shownLine(const std::string& line)
{
    if (line.size() <= kShownLineLength)
        return line;
    return line.substr(0, kShownLineLength) + "...";
}

// The box for a line the download must not send: which line, what is wrong with
// it (`why` ends the sentence that names the line), and that the board has not been touched.
ProgramImage lineRefusal(const std::string& path, std::size_t number, const std::string& why)
{
    return refusal(kLineTitle,
                   "Currently Selected Program is Invalid.\r\n\r\n" + path + ", line " + std::to_string(number) + ", " +
                       why + "\r\n\r\nNothing was sent to the board.\r\n\r\nProgram Download Halted!",
                   Icon::Exclamation, true);
}

std::string areaText(const ProgramArea& area)
{
    const std::uint32_t last = area.start + area.length - 1;
    return upperHex(area.start, 4) + "H to " + upperHex(last, 4) + "H";
}

} // namespace

ProgramImage readProgramImage(const ProgramFiles& files)
{
    const std::string& path = files.HexFile;
    if (!fileExists(path))
        return refusal(kTitle, path + " File Does Not Exist.\r\n\r\nProgram Downloaded Halted", Icon::Exclamation,
                       false);
    std::string content;
    if (auto error = readTextFile(path, content))
        return refusal("RSComm DumpProgram", errorBoxText(*error), Icon::Information, true);
    if (content.empty())
        return refusal(kTitle, path + " File is Not Valid\r\n\r\nProgram Downloaded Halted", Icon::Exclamation, false);

    const auto area = programArea(files.FileBoardType);
    ProgramImage image;
    std::size_t number = 0;
    for (const std::string& line : textLines(content)) {
        ++number;
        auto record = parseHexRecord(line);
        if (!record)
            return lineRefusal(path, number, "is not a program record:\r\n    " + shownLine(line));
        if (record->type != kDataRecord && record->type != kEndRecord)
            return lineRefusal(path, number,
                               "is a record of type " + line.substr(7, 2) +
                                   "; only data records (00) and the end record (01) can be downloaded.");
        if (record->count != 0 && area) {
            const std::uint32_t first = record->address();
            const std::uint32_t last = first + record->count - 1;
            if (first < area->start || last > area->start + area->length - 1)
                return lineRefusal(path, number,
                                   "loads the record at " + record->addressText() +
                                       ", outside the program area of the " + files.FileBoardName + " (" +
                                       areaText(*area) + ").");
        }
        image.lines.push_back({std::move(*record), line.substr(3, 4) + "H"});
    }
    return image;
}

} // namespace kolven
