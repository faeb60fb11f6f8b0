/*
 * Builds the shift data export as a list of lines, joins them into one text and hands its bytes to
 * the safe file write. The numbers come straight from Values elements 37 to 120, one to a line,
 * with headings put in where a new group starts.
 */
#include "ShiftExport.h"

#include "base/SafeFileWrite.h"

namespace kolven {

namespace {
constexpr const char* kTotalsHeading =
    "(Good Can, Total Blow-off, Misloads, Manual Blow-offs, QC Blow-offs, Restart Blow-off)";
} // namespace

std::vector<std::string> shiftExportLines(const DataSetRecord& dataSet, const std::string& fileNameTitle,
                                          const std::string& uploadNow)
{
    std::vector<std::string> lines;
    // Two opening lines, 84 values and 10 heading lines make 96.
    lines.reserve(96);
    lines.push_back(fileNameTitle.empty() ? "untitled" : fileNameTitle);
    lines.push_back("Date: " + uploadNow);
    for (int i = 37; i <= 120; ++i) {
        // Headings go in before the value of the element that opens a group: 37..42 and 79..84 are
        // the six totals, 43..78 and 85..120 the trips.
        switch (i) {
        case 37:
            lines.insert(lines.end(), {" ", "Current Shift Data:", kTotalsHeading});
            break;
        case 43:
            lines.insert(lines.end(), {" ", "Current Shift Trips per Spindle:"});
            break;
        case 79:
            lines.insert(lines.end(), {" ", "Last Shift Data:", kTotalsHeading});
            break;
        case 85:
            lines.insert(lines.end(), {" ", "Last Shift Trips per Spindle"});
            break;
        default:
            break;
        }
        const auto index = static_cast<std::size_t>(i);
        // A value the data set lacks is written as 0, so the line count stays the same.
        lines.push_back(std::to_string(index < dataSet.Values.size() ? dataSet.Values[index] : 0));
    }
    return lines;
}

std::string shiftExportText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

std::optional<FileError> writeShiftExport(const std::string& path, const DataSetRecord& dataSet,
                                          const std::string& fileNameTitle, const std::string& uploadNow)
{
    const std::string text = shiftExportText(shiftExportLines(dataSet, fileNameTitle, uploadNow));
    return writeFileSafely(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace kolven
