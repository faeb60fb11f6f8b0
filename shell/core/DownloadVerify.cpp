/*
 * Builds the report on a download's read-back: verifyReportText writes the count, then adds a
 * differenceLine for each difference in the order given.
 */
#include "DownloadVerify.h"

#include "ElementCaptions.h"

namespace kolven {

std::string differenceLine(const ProcessDataSet::Difference& d)
{
    return "Element " + std::to_string(d.element) + " (" + d.address + ") " + elementCaption(d.element) + ": sent " +
           std::to_string(d.sent) + ", reads " + (d.read ? *d.read : std::string("no value"));
}

std::string verifyReportText(const std::vector<ProcessDataSet::Difference>& differences)
{
    const std::size_t n = differences.size();
    std::string text =
        std::to_string(n) + (n == 1 ? " element holds" : " elements hold") + " another value than was downloaded:\r\n";
    // The break goes before each line, so a blank line follows the heading and none ends the text.
    for (const auto& d : differences)
        text += "\r\n" + differenceLine(d);
    return text;
}

} // namespace kolven
