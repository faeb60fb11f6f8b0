#include "PortMapEdit.h"

#include "base/FieldReader.h"
#include "base/NumericText.h"

#include <vector>

namespace kolven {

namespace {

// The lines of `content`, each with its own line end (CR LF, LF or CR).
std::vector<std::string> linesOf(const std::string& content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] != '\r' && content[i] != '\n')
            continue;
        // Steps over the LF of a CR LF pair, which would otherwise count as an empty line of its
        // own.
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
        lines.push_back(content.substr(start, i + 1 - start));
        start = i + 1;
    }
    if (start < content.size())
        lines.push_back(content.substr(start));
    return lines;
}

// True when the line is the port map's line for `number`, read as the map is read.
bool namesPort(const std::string& line, int number)
{
    FieldReader reader(line);
    auto first = reader.next();
    // A number without a comma after it names no device; such a line is kept as it stands.
    if (!first || reader.lineEnded())
        return false;
    return isNumeric(*first) && roundToInt32(numericValue(*first)) == number;
}

std::string deviceField(const std::string& device)
{
    // Unquoted, a comma would end the field early and FieldReader would strip the outer spaces.
    const bool quote =
        device.find(',') != std::string::npos || (!device.empty() && (device.front() == ' ' || device.back() == ' '));
    return quote ? "\"" + device + "\"" : device;
}

} // namespace

std::string withPortMapping(const std::string& content, int number, const std::string& device)
{
    const std::string entry = std::to_string(number) + "," + deviceField(device) + "\r\n";
    std::string result;
    bool written = false;
    for (const std::string& line : linesOf(content)) {
        if (!namesPort(line, number)) {
            result += line;
            continue;
        }
        if (!written)
            result += entry;
        written = true;
    }
    if (!written) {
        // Without this line end, a last line "5,/dev/a" and the new entry would run together into
        // one line.
        if (!result.empty() && result.back() != '\n' && result.back() != '\r')
            result += "\r\n";
        result += entry;
    }
    return result;
}

} // namespace kolven
