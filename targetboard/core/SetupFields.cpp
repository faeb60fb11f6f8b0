/*
 * Answers small questions about the set-up fields from their table and the board type, without
 * keeping state.
 */
#include "SetupFields.h"

namespace kolven::targetboard {

std::string refusalTitle(int field)
{
    if (field < 0 || field >= static_cast<int>(kSetupFields.size()))
        return "Set-up";
    return std::string("Set-up") + kSetupFields[static_cast<std::size_t>(field)].caption;
}

std::string twoDigitText(const std::string& valueText)
{
    // The two zeros keep the length at two or more, so the substr() below stays in range even for
    // an empty text, which gives "00".
    const std::string padded = "00" + valueText;
    return padded.substr(padded.size() - 2);
}

bool hasRealTimeClock(std::int16_t boardType)
{
    // The type is a character code: the character '6' (54), not the number 6.
    return boardType == '6' || boardType == 'A';
}

bool hasSecondNetworkAddress(std::int16_t boardType)
{
    return boardType == 'A';
}

bool showsCoCpuSlot(std::int16_t boardType)
{
    return boardType == '2';
}

std::string networkAddressComment()
{
    return std::string("Each R7700 board connected to the R7700 Network must be ") +
           "assigned a unique network address between 1 and 32." + "\r\n\r\n" +
           "System function sfunc19(); configures the R8827 serial " + "communication for the K6290 processor.";
}

} // namespace kolven::targetboard
