/*
 * Words the link's current transfer state for a label, reading the link without changing it; any
 * mode other than 0 counts as an upload.
 */
#include "ProgramProgress.h"

#include "RSComm.h"

namespace kolven {

std::optional<std::string> programProgressText(const RSComm& link, int transferMode)
{
    if (transferMode == 0) {
        if (!link.InProgramMode())
            return std::nullopt;
        if (link.WritingIdent())
            return std::string("Writing Program Ident ... ");
        return "Writing to Program Address: " + link.CurrentProgramAdd();
    }
    if (!link.InUploadMode)
        return std::nullopt;
    // Tested before the address, which an upload sets only once its records begin.
    if (link.ReadingIdent())
        return std::string("Reading Program Ident ... ");
    return "Reading From Program Address: " + link.CurrentProgramAdd();
}

std::string programProgressStartText(int transferMode)
{
    return transferMode == 0 ? "Sending Program at Address: " : "Reading Program at Address: ";
}

} // namespace kolven
