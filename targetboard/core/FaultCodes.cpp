/*
 * Turns values read from the board's fault registers into code text, captions and advice. A
 * decimal value first becomes hexadecimal text through faultCodeText; the other functions take
 * that text and turn it back into a number where they need one. Captions are chosen by slot
 * number, which must match the order of kFaultSlots.
 */
#include "FaultCodes.h"

#include "base/CodeTextFile.h"
#include "base/NumericText.h"
#include "link/MarkHex.h"

namespace kolven::targetboard {

namespace {

const char* const kCoCpuAction = "Replace CO-CPU board at \"CO-CPU Slot\" and try again.  "
                                 "If fault persists, peplace R7733 processor board and try again.  "
                                 "If fault persists, verify proper use of \"sfunc05/06/12\" in user program.";
const char* const kCableAction = "Verify connection of cable between computer \"COM\" port and target board "
                                 "\"PROG PORT\".  Verify cable wiring and connectors.  If fault persists, replace "
                                 "target board and/or try a different computer.";
const char* const kUserProgramAction = "User program executed an sfunc09() system fault function call.  See User "
                                       "program for details on source of fault and corrective action.";
const char* const kInvalidProgramAction = "Program is invalid.  Re-dump program to target board.  If fault persists, "
                                          "verify cable connections between computer and target board.  If fault "
                                          "persists, replace target board.";
const char* const kNoAction = "None";
const char* const kResetAction = "Reset fault and try again.  If fault persists, replace target board and try "
                                 "again.  See Vantor Manual for more details.";

} // namespace

std::string faultCodeText(const std::string& valueText)
{
    // The link hands over unsigned digits; anything else is taken as its whole number.
    const auto value = roundToInt32(numericValue(valueText));
    // A value that gives no 32-bit whole number is treated as 0, which reads as no fault.
    return hexCode(value.value_or(0));
}

std::uint64_t codeValue(const std::string& codeText)
{
    return leadingHexValue(codeText);
}

std::string correctiveAction(const std::string& codeText)
{
    // Compared as a number, so the limits below are hexadecimal: a register value of 66 arrives as
    // "42" and gets the cable advice, as does kLinkErrorCode.
    const std::uint64_t code = codeValue(codeText);
    if (code >= 0x01 && code <= 0x3F)
        return kCoCpuAction;
    if (code == 0x42)
        return kCableAction;
    if (code == 0x45)
        return kUserProgramAction;
    if (code == 0x5C || code == 0x5D)
        return kInvalidProgramAction;
    // Tested after the specific codes; what remains is 40 to 7A hexadecimal without 42, 45, 5C and
    // 5D, so "50" gets the reset advice.
    if (code == 0x00 || code >= 0x7B)
        return kNoAction;
    return kResetAction;
}

std::string faultCaption(int slot, const std::string& codeText)
{
    // An unknown slot gives an empty caption instead of an index outside the array.
    if (slot < 0 || slot >= static_cast<int>(kFaultSlots.size()))
        return {};
    // Chosen by role and not by address, because B8177 serves two slots with different captions.
    switch (kFaultSlots[static_cast<std::size_t>(slot)].role) {
    case FaultSlotRole::CurrentFault:
        return "Current Fault: Code = " + codeText + "H";
    case FaultSlotRole::LastFault:
        return "Last Fault: Code = " + codeText + "H";
    case FaultSlotRole::CoCpuSlot:
        // The slot number is shown in decimal, so the code "0C" gives "CO-CPU Slot: 12".
        return "CO-CPU Slot: " + std::to_string(codeValue(codeText));
    case FaultSlotRole::CorrectiveAction:
        return "Corrective Action for Last Fault " + codeText + "H:";
    case FaultSlotRole::CurrentCommError:
        return "Current Comm Error: Code = " + codeText + "H";
    case FaultSlotRole::LastCommError:
        return "Last Comm Error: Code = " + codeText + "H";
    }
    return {};
}

std::string faultCaptionWithoutCode(int slot)
{
    // Indexed directly by slot, so these must stay in the order of kFaultSlots and match its
    // length; a change to that table needs the same change here.
    static const char* const captions[] = {"Current Fault:",     "Last Fault:",         "CO-CPU Slot:",
                                           "Corrective Action:", "Current Comm Error:", "Last Comm Error:"};
    if (slot < 0 || slot >= static_cast<int>(kFaultSlots.size()))
        return {};
    return captions[slot];
}

} // namespace kolven::targetboard
