/*
 * Joins the text of each stray byte with CR LF, with none after the last, and shows the result in
 * one exclamation box.
 */
#include "StrayBytesReport.h"

#include "link/Prompter.h"

#include <string>

namespace kolven {

void reportStrayBytes(Prompter& prompter, const std::vector<RSComm::StrayByte>& strays)
{
    if (strays.empty())
        return;
    std::string text;
    for (const auto& stray : strays)
        text += (text.empty() ? "" : "\r\n") + RSComm::StrayByteText(stray);
    prompter.ask("KOLVEN", text, Buttons::Ok, Icon::Exclamation);
}

} // namespace kolven
